# Flags for the program's own targets only (never the toolkit or GoogleTest):
# the hardening of a release binary, or the sanitizers for the checking build.
# Linked PUBLIC into quorvel_core, so everything built on it gets the same.

option(QUORVEL_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(QUORVEL_HARDEN "Build with the hardening Debian expects of a release binary" ON)

add_library(quorvel_build_flags INTERFACE)

if(QUORVEL_SANITIZE)
  # Halt on the first error: a report that lets the run go on is easy to miss.
  set(QUORVEL_SANITIZERS -fsanitize=address,undefined -fno-sanitize-recover=all)
  target_compile_options(quorvel_build_flags INTERFACE ${QUORVEL_SANITIZERS} -fno-omit-frame-pointer)
  target_link_options(quorvel_build_flags INTERFACE ${QUORVEL_SANITIZERS})
elseif(QUORVEL_HARDEN)
  # What Debian builds its packages with (dpkg-buildflags, hardening=+all),
  # plus the stack clash and control flow protection that hardening-check
  # looks for. Fortify needs the optimiser, so a Debug build goes without.
  # The sanitizers replace all this in their own build: fortified calls
  # would bypass their checks.
  target_compile_options(quorvel_build_flags INTERFACE
    -fPIE -fstack-protector-strong -fstack-clash-protection -fcf-protection
    -Wformat -Werror=format-security
    "$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
  target_link_options(quorvel_build_flags INTERFACE -pie LINKER:-z,relro LINKER:-z,now)
endif()
