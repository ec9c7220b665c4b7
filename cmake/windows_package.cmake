# What a Windows player downloads, made from the cross-built game by the
# windows_package target into <build>/package/:
#
#   quorvel-<version>-setup.exe              the installer (makensis)
#   quorvel-<version>-windows-x86_64.zip     the game, its licence and a readme
#
# The name, version and homepage come from project(), the publisher from the
# company of the game's own version information.
#
# Included after cmake/windows.cmake, whose icon (QUORVEL_ICO), company,
# copyright and four-part version the installer carries as the game does, and
# which draws the installer's picture (QUORVEL_WIZARD_DIR).

find_program(QUORVEL_MAKENSIS makensis REQUIRED)

set(package_dir ${CMAKE_BINARY_DIR}/package)
set(setup ${package_dir}/quorvel-${PROJECT_VERSION}-setup.exe)
set(portable_name quorvel-${PROJECT_VERSION}-windows-x86_64)
set(portable_zip ${package_dir}/${portable_name}.zip)
set(staging ${CMAKE_BINARY_DIR}/package-staging)

# Text files as Windows editors expect them.
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${staging}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/readme.txt.in ${staging}/README.txt @ONLY
               NEWLINE_STYLE CRLF)

add_custom_command(
  OUTPUT ${setup}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${package_dir}
  COMMAND ${QUORVEL_MAKENSIS} -V2 -NOCD -INPUTCHARSET UTF8
          -DNAME=${PROJECT_NAME}
          -DVERSION=${PROJECT_VERSION}
          -DVERSION4=${QUORVEL_VERSION_DOTS}
          -DPUBLISHER=${QUORVEL_COMPANY}
          -DCOPYRIGHT=${QUORVEL_COPYRIGHT}
          -DHOMEPAGE=${PROJECT_HOMEPAGE_URL}
          -DEXE=$<TARGET_FILE:quorvel>
          -DICON=${QUORVEL_ICO}
          -DLICENSE=${staging}/LICENSE.txt
          -DWIZARD=${QUORVEL_WIZARD_DIR}
          -DOUTFILE=${setup}
          ${PROJECT_SOURCE_DIR}/packaging/windows/installer.nsi
  DEPENDS quorvel ${PROJECT_SOURCE_DIR}/packaging/windows/installer.nsi ${QUORVEL_ICO}
          ${QUORVEL_WIZARD_PICTURES} ${staging}/LICENSE.txt
  COMMENT "Making the installer ${setup}"
  VERBATIM)

# Every entry dated by SOURCE_DATE_EPOCH as configuring saw it, or else the
# first date a zip can hold: the same files then make the same zip. The
# script writes no access or change times, which cmake -E tar would.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(zip_epoch $ENV{SOURCE_DATE_EPOCH})
else()
  set(zip_epoch 0)
endif()
add_custom_command(
  OUTPUT ${portable_zip}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${staging}/${portable_name}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${staging}/${portable_name} ${package_dir}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:quorvel> ${staging}/${portable_name}/quorvel.exe
  COMMAND ${CMAKE_COMMAND} -E copy ${staging}/LICENSE.txt ${staging}/README.txt ${staging}/${portable_name}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${portable_zip}
  COMMAND Python3::Interpreter -B ${PROJECT_SOURCE_DIR}/packaging/windows/make_zip.py ${portable_zip} ${zip_epoch}
          ${staging} ${portable_name}/quorvel.exe ${portable_name}/LICENSE.txt ${portable_name}/README.txt
  DEPENDS quorvel ${staging}/LICENSE.txt ${staging}/README.txt ${PROJECT_SOURCE_DIR}/packaging/windows/make_zip.py
  COMMENT "Making the portable zip ${portable_zip}"
  VERBATIM)

add_custom_target(windows_package DEPENDS ${setup} ${portable_zip})
