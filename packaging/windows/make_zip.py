#!/usr/bin/env python3
"""Makes the portable zip so that the same files give the same bytes: the
entries in the order given, each dated EPOCH in UTC (a zip keeps local
times, and none before 1980), each readable by all, and no extra fields,
which would carry the files' access and change times on this disk.

    make_zip.py ZIP EPOCH BASE NAME...     (each NAME relative to BASE)
"""

import os
import sys
import time
import zipfile

FIRST_ZIP_DATE = 315532800  # 1980-01-01 00:00:00 UTC


def main(zip_path, epoch, base, names):
    stamp = time.gmtime(max(int(epoch), FIRST_ZIP_DATE))[:6]
    with zipfile.ZipFile(zip_path, "w") as archive:
        for name in names:
            info = zipfile.ZipInfo(name, stamp)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.create_system = 3  # Unix, whose mode the next line gives
            info.external_attr = 0o100644 << 16
            with open(os.path.join(base, name), "rb") as f:
                archive.writestr(info, f.read(), compresslevel=9)


if __name__ == "__main__":
    if len(sys.argv) < 5:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:])
