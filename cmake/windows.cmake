# What the Windows build adds to the same sources: the resource script (the
# icon, the toolkit's resources, the manifest, the version information), one
# self-contained .exe, and a build that gives the same bytes from any folder.
# Included by CMakeLists.txt when the target is Windows.

# Version numbers as VERSIONINFO and the manifest write them: four parts.
set(QUORVEL_VERSION_PARTS)
foreach(part MAJOR MINOR PATCH TWEAK)
  if(PROJECT_VERSION_${part} STREQUAL "")
    list(APPEND QUORVEL_VERSION_PARTS 0)
  else()
    list(APPEND QUORVEL_VERSION_PARTS ${PROJECT_VERSION_${part}})
  endif()
endforeach()
list(JOIN QUORVEL_VERSION_PARTS "," QUORVEL_VERSION_COMMAS)
list(JOIN QUORVEL_VERSION_PARTS "." QUORVEL_VERSION_DOTS)
set(QUORVEL_COMPANY "the Quorvel developers")
set(QUORVEL_DESCRIPTION "Quorvel, a snake game")
set(QUORVEL_COPYRIGHT "Copyright 2026 the Quorvel developers")

# The icon, drawn at each size by the script that drew the window icon.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(QUORVEL_ICO ${CMAKE_CURRENT_BINARY_DIR}/generated/quorvel.ico)
add_custom_command(
  OUTPUT ${QUORVEL_ICO}
  COMMAND Python3::Interpreter -B ${CMAKE_CURRENT_SOURCE_DIR}/resources/make_icon.py --ico ${QUORVEL_ICO}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/resources/make_icon.py
  COMMENT "Drawing the Windows icon"
  VERBATIM)
add_custom_target(quorvel_windows_icon DEPENDS ${QUORVEL_ICO})

# The installer's welcome and finish picture, by the same script, drawn for
# each display scale's dots per inch.
set(QUORVEL_WIZARD_DIR ${CMAKE_CURRENT_BINARY_DIR}/generated/wizard)
set(QUORVEL_WIZARD_PICTURES)
foreach(dpi 96 120 144 168 192)
  list(APPEND QUORVEL_WIZARD_PICTURES ${QUORVEL_WIZARD_DIR}/wizard-${dpi}.bmp)
endforeach()
add_custom_command(
  OUTPUT ${QUORVEL_WIZARD_PICTURES}
  COMMAND Python3::Interpreter -B ${CMAKE_CURRENT_SOURCE_DIR}/resources/make_icon.py --wizard ${QUORVEL_WIZARD_DIR}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/resources/make_icon.py
  COMMENT "Drawing the installer's picture"
  VERBATIM)

set(QUORVEL_MANIFEST ${CMAKE_CURRENT_BINARY_DIR}/generated/quorvel.manifest)
configure_file(resources/windows/quorvel.manifest.in ${QUORVEL_MANIFEST} @ONLY)
configure_file(resources/windows/quorvel.rc.in ${CMAKE_CURRENT_BINARY_DIR}/generated/quorvel.rc @ONLY)

# In the game and in the tests, which run the same frame. The toolkit's
# resource script needs its headers and its build's setup, which the
# targets have from the toolkit's interface target.
set(QUORVEL_RC ${CMAKE_CURRENT_BINARY_DIR}/generated/quorvel.rc)
set_source_files_properties(${QUORVEL_RC} PROPERTIES OBJECT_DEPENDS "${QUORVEL_ICO};${QUORVEL_MANIFEST}")
target_sources(quorvel PRIVATE ${QUORVEL_RC})
add_dependencies(quorvel quorvel_windows_icon)

set_target_properties(quorvel PROPERTIES WIN32_EXECUTABLE TRUE)
# No symbols: they would hold paths and differ from build to build.
target_link_options(quorvel PRIVATE -s)
