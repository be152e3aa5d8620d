# Fails the build when
# - a file of a pure layer (PURE_FILES: the core's four layers, the simulated drivers, the key
#   file; see SonavelLayers.cmake) includes a Qt, sound-system, joystick, database or other driver
#   header;
# - a file of src/ (ALL_FILES) includes by a path with a ".." in it: a quoted include searches
#   the file's own folder first, and a layer's include root links to source folders, so
#   "../session/session.h" or "settings/../session/session.h" would reach past the layering;
# - with FOLDER_ORDER (the folders below SOURCE_DIR, bottom up): a file of ALL_FILES includes a
#   header of a folder after its own in the order, or lies in a folder the order does not name.
# Writes STAMP when all is well.
# Each argument is a CMake list.
set(pure_list "${PURE_FILES}")
set(all_list "${ALL_FILES}")
set(order "${FOLDER_ORDER}")
set(platform "")
foreach(f IN LISTS pure_list)
  file(STRINGS "${f}" lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS lines)
    if(line MATCHES
       "#[ \t]*include[ \t]*[<\"](Q[A-Za-z0-9_]*|qt[a-z0-9_]*/|alsa/|pulse/|SDL|portaudio|pipewire|dbus/|X11/|sqlite3|libpq|postgres)")
      list(APPEND platform "${f}: ${line}")
    endif()
  endforeach()
endforeach()
set(relative "")
set(upward "")
set(unplaced "")
foreach(f IN LISTS all_list)
  set(own -1)
  if(order)
    file(RELATIVE_PATH rel "${SOURCE_DIR}" "${f}")
    get_filename_component(folder "${rel}" DIRECTORY)
    list(FIND order "${folder}" own)
    if(own LESS 0)
      list(APPEND unplaced "${rel}")
    endif()
  endif()
  file(STRINGS "${f}" lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS lines)
    if(line MATCHES "#[ \t]*include[ \t]*[<\"]([^>\"]*/)?\\.\\./")
      list(APPEND relative "${f}: ${line}")
    elseif(own GREATER_EQUAL 0 AND line MATCHES "#[ \t]*include[ \t]*[<\"]([^>\"]*)/[^/>\"]*[>\"]")
      list(FIND order "${CMAKE_MATCH_1}" used)
      if(used GREATER own)
        list(APPEND upward "${rel}: ${line} (${CMAKE_MATCH_1} comes after ${folder})")
      endif()
    endif()
  endforeach()
endforeach()
set(msg "")
if(platform)
  list(JOIN platform "\n  " p)
  string(APPEND msg "Pure files include platform headers (they link only the standard library):\n  ${p}\n")
endif()
if(relative)
  list(JOIN relative "\n  " r)
  string(APPEND msg "Files include by a path with \"..\" (name the header from its layer's root, "
                    "e.g. \"session/session.h\"):\n  ${r}\n")
endif()
if(upward)
  list(JOIN upward "\n  " u)
  string(APPEND msg "Files include a header of a folder above their own (the order of the folders is "
                    "SONAVEL_FOLDER_ORDER, cmake/SonavelLayers.cmake):\n  ${u}\n")
endif()
if(unplaced)
  list(JOIN unplaced "\n  " n)
  string(APPEND msg "Files lie in a folder that has no place in SONAVEL_FOLDER_ORDER "
                    "(cmake/SonavelLayers.cmake):\n  ${n}\n")
endif()
if(msg)
  message(FATAL_ERROR "${msg}")
endif()
file(TOUCH "${STAMP}")
