# Fails the build when
# - a file of a pure layer (PURE_FILES: the core's four layers, the simulated drivers, the key
#   file; see SonavelLayers.cmake) includes a Qt, sound-system, joystick, database or other driver
#   header;
# - a file of src/ (ALL_FILES) includes by a path with a ".." in it: a quoted include searches
#   the file's own folder first, and a layer's include root links to source folders, so
#   "../session/session.h" or "settings/../session/session.h" would reach past the layering.
# Writes STAMP when all is well.
separate_arguments(pure_list UNIX_COMMAND "${PURE_FILES}")
separate_arguments(all_list UNIX_COMMAND "${ALL_FILES}")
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
foreach(f IN LISTS all_list)
  file(STRINGS "${f}" lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS lines)
    if(line MATCHES "#[ \t]*include[ \t]*[<\"]([^>\"]*/)?\\.\\./")
      list(APPEND relative "${f}: ${line}")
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
if(msg)
  message(FATAL_ERROR "${msg}")
endif()
file(TOUCH "${STAMP}")
