# Flags for every target of this project, set once for the whole source tree:
# the warnings (errors in a developer's build), and either the hardening of a release binary or the
# sanitizers for the checking build. Everything compiled here is the
# project's own; the toolkit, GoogleTest and Google Benchmark come prebuilt
# from Debian, so none of this reaches them. Included before any target.

option(QUORVEL_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(QUORVEL_HARDEN "Build with the hardening Debian expects of a release binary" ON)
# Warnings stop a developer's or CI's build, from a clone of the repository.
# A distribution builds a release's sources with compilers newer than ours,
# whose new warnings must not make the package fail to build: there, and
# wherever the sources come without the repository, they stay warnings.
if(EXISTS "${PROJECT_SOURCE_DIR}/.git")
  set(QUORVEL_WERROR_DEFAULT ON)
else()
  set(QUORVEL_WERROR_DEFAULT OFF)
endif()
option(QUORVEL_WERROR "Treat compiler warnings as errors" ${QUORVEL_WERROR_DEFAULT})

# C++ only: on Windows the resource compiler sees the directory's options too.
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:-Wall;-Wextra>")
if(QUORVEL_WERROR)
  add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:-Werror>")
endif()

if(QUORVEL_SANITIZE)
  # Halt on the first error: a report that lets the run go on is easy to miss.
  set(QUORVEL_SANITIZERS -fsanitize=address,undefined -fno-sanitize-recover=all)
  add_compile_options(${QUORVEL_SANITIZERS} -fno-omit-frame-pointer)
  add_link_options(${QUORVEL_SANITIZERS})
elseif(QUORVEL_HARDEN AND WIN32)
  # A PE has no RELRO or PIE of ELF's kind; the linker marks it for ASLR
  # (dynamic base, high entropy) and DEP by default. The stack protector and
  # fortify need libssp, linked in statically like the other runtimes.
  add_compile_options(
    "$<$<COMPILE_LANGUAGE:CXX>:-fstack-protector-strong;-Wformat;-Werror=format-security>"
    "$<$<AND:$<COMPILE_LANGUAGE:CXX>,$<NOT:$<CONFIG:Debug>>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
  add_link_options(-fstack-protector-strong)
elseif(QUORVEL_HARDEN)
  # What Debian builds its packages with (dpkg-buildflags, hardening=+all),
  # plus the stack clash and control flow protection that hardening-check
  # looks for. Fortify needs the optimiser, so a Debug build goes without.
  # The sanitizers replace all this in their own build: fortified calls
  # would bypass their checks.
  add_compile_options(
    -fPIE -fstack-protector-strong -fstack-clash-protection -fcf-protection
    -Wformat -Werror=format-security
    "$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
  add_link_options(-pie LINKER:-z,relro LINKER:-z,now)
endif()

if(WIN32)
  # One .exe and nothing beside it: the C and C++ runtimes and the threads
  # library linked in, and the static zlib taken over its DLL.
  add_link_options(-static)
  # No link time in the PE header (the game is stripped too, see
  # cmake/windows.cmake): the same bytes at any time.
  add_link_options(LINKER:--no-insert-timestamp)
endif()

# No folder of this machine in the objects: the same bytes from any folder,
# which the reproducible .exe needs and which lets the compiler cache of the
# test builds serve a clone in another folder.
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.;-ffile-prefix-map=${PROJECT_BINARY_DIR}=.>")
