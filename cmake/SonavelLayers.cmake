# The layers of the program, bottom up, each a library that sees only its own headers and those
# of the layers it declares below it. A layer's include root is a folder of the build tree that
# holds links to its own source folders only, so that a file including a header of a layer above
# it (or of one it does not declare) fails to compile: the layering is the build's, not a rule
# on paper.
#
#   sonavel_core        src/core         what every layer shares
#   sonavel_model       src/model        the records and the state object
#   sonavel_subsystems  src/mixer audio results files settings hearingtest calibration archive
#   sonavel_session     src/session      the running audiometer
#   sonavel_sim         src/platform/sim the simulated drivers (pure C++)
#   sonavel_keyfile     src/platform/keyfile  the settings key as a file (pure C++)
#   sonavel_drivers     src/platform/{pulse,alsa,sdl,qt} and the factory (libpulse, ALSA, SDL, Qt)
#   the program (src/app) and sonavel-cli (src/cli) on top.

# The folders of src/, bottom up: a folder includes headers of its own and of the folders before it
# in this list only, so no two folders use each other, not even inside one layer
# (cmake/CheckCoreIncludes.cmake checks it at every build; a folder it does not name is refused
# until it has its place here).
set(SONAVEL_FOLDER_ORDER
    core model
    mixer audio results files calibration hearingtest settings archive
    session
    platform/keyfile platform/sqlite platform/postgres platform/sim
    platform/pulse platform/alsa platform/sdl platform/qt platform
    cli app)

set(SONAVEL_LAYER_ROOT ${CMAKE_BINARY_DIR}/layers)
# The files of the PURE layers, which may include no Qt or driver header
# (cmake/CheckCoreIncludes.cmake checks them at every build).
set(SONAVEL_PURE_FILES "")

# sonavel_layer(NAME FOLDERS folder... [FILES file...] [DEPENDS lib...] [PURE])
# FOLDERS and FILES are paths below src/. FILES are single files of the layer, each named: a
# header is linked into the layer's include root, a source is compiled. PURE: the standard
# library only.
function(sonavel_layer name)
  cmake_parse_arguments(L "PURE" "" "FOLDERS;FILES;DEPENDS" ${ARGN})
  set(root ${SONAVEL_LAYER_ROOT}/${name})
  file(REMOVE_RECURSE ${root})
  set(sources "")
  set(all "")
  foreach(folder IN LISTS L_FOLDERS)
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
    file(GLOB folder_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp)
    file(GLOB folder_headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${folder}/*.h)
    list(APPEND sources ${folder_sources})
    list(APPEND all ${folder_sources} ${folder_headers})
  endforeach()
  foreach(f IN LISTS L_FILES)
    if(f MATCHES "\\.cpp$")
      list(APPEND sources ${CMAKE_SOURCE_DIR}/src/${f})
    else()
      get_filename_component(parent ${root}/${f} DIRECTORY)
      file(MAKE_DIRECTORY ${parent})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${f} ${root}/${f} SYMBOLIC)
    endif()
    list(APPEND all ${CMAKE_SOURCE_DIR}/src/${f})
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${root})
  target_compile_options(${name} PRIVATE ${SONAVEL_WARNINGS})
  if(L_DEPENDS)
    target_link_libraries(${name} PUBLIC ${L_DEPENDS})
  endif()
  if(L_PURE)
    set(SONAVEL_PURE_FILES ${SONAVEL_PURE_FILES} ${all} PARENT_SCOPE)
  endif()
endfunction()
