#!/usr/bin/env bash
# Checks that the program in a release build folder (build/ unless given) has
# the hardening Debian expects: PIE, stack protector, fortified calls, full
# RELRO and immediate binding; and that it was compiled with -Werror, as a
# developer's and CI's build is. Fails when any is missing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}

# Some of hardening-check's tests cannot pass on amd64 with Debian 12 and 13,
# so they are left to the checks below or named here:
# - control flow integrity needs every object linked in to carry it, and
#   Debian's own start-up files (crt1.o) carry it in neither release;
# - the program's only fortifiable calls are wmemcpy copies of strings whose
#   sizes are known only at run time, which fortification leaves unchecked,
#   and hardening-check's manual calls that a false alarm;
# - branch protection (BTI and PAC, -mbranch-protection) is an ARM64
#   feature, which no amd64 program can carry: Debian 13's hardening-check
#   looks for it on every architecture; Debian 12's has neither the test nor
#   the option that skips it (and refuses the option), hence the question.
skip=(--nocfprotection --nofortify)
# (Its help read whole: grep -q would stop it early, failing the pipe.)
help=$(hardening-check --help 2>&1 || true)
if [[ $help == *--nobranchprotection* ]]; then
    skip+=(--nobranchprotection)
fi
hardening-check "${skip[@]}" "$build/quorvel"

# Fortification is a compile-time matter, so it is checked where it happens:
# every translation unit of the program (the quorvel and quorvel_core
# targets) compiled with optimisation and with _FORTIFY_SOURCE=2 as the last
# word on it.
python3 - "$build/compile_commands.json" <<'PY'
import json, shlex, sys

def output(args):
    return args[args.index("-o") + 1] if "-o" in args else ""

program = ("CMakeFiles/quorvel.dir/", "CMakeFiles/quorvel_core.dir/")
commands = [shlex.split(e["command"]) for e in json.load(open(sys.argv[1]))]
entries = [args for args in commands if output(args).startswith(program)]
if not entries:
    sys.exit("no translation unit of the program in the compile commands")
unfortified = []
# Not hardening, but checked on the same build: a developer's and CI's build
# treats warnings as errors (the package's does not).
lenient = [args[-1] for args in entries if "-Werror" not in args]
if lenient:
    sys.exit("built without -Werror:\n  " + "\n  ".join(lenient))
for args in entries:
    levels = [a for a in args if a.startswith("-O")]
    fortify = [a for a in args if "_FORTIFY_SOURCE" in a]
    if not levels or levels[-1] == "-O0" or not fortify or fortify[-1] != "-D_FORTIFY_SOURCE=2":
        unfortified.append(args[-1])
if unfortified:
    sys.exit("built without _FORTIFY_SOURCE=2 and optimisation:\n  " + "\n  ".join(unfortified))
print(f" Fortify Source: all {len(entries)} translation units compiled with -D_FORTIFY_SOURCE=2 and optimisation")
print(f" Warnings: all {len(entries)} translation units compiled with -Werror")
PY
