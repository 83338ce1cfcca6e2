# pelqa_install_child_runtime(BUNDLE <installed bundle> PROGRAM <child program's file name>
#                             MODULE <plug-in module, relative to BUNDLE> PLUGINS <Qt plug-in files...>
#                             MANIFEST_TOOL <pelqa-bundle-manifest>
#                             [LIBRARIES <libraries opened by name...>] [STRIP <strip tool>])
# Run by `cmake --install` after the bundle as built has been copied to BUNDLE: makes its child
# program independent of the machine's Qt and C++ runtime.
#   Contents/PlugIns/<category>/   the Qt plug-ins, each in its category's folder
#   Contents/Libraries/            every library the program and those plug-ins need, and the
#                                  LIBRARIES they open by name, followed through their needed
#                                  libraries, except the machine's own (system-libraries.txt),
#                                  each under the name it is needed by
#   Contents/Resources/qt.conf     points Qt at both folders instead of the machine's Qt
#   Contents/Resources/installed-files.txt
#                                  the list of the child program and all of the above, with each
#                                  file's size and CRC-32 (plugins/master/BundleManifest.h): a
#                                  library lost from the bundle would be taken from the machine
#                                  unnoticed, the list lets the plug-in name it
# The program finds Contents/Libraries through its run path ($ORIGIN/../Libraries, set when it is
# linked). With STRIP (cmake --install --strip), the program and the module lose their symbol
# tables and debugging sections.

# Install scripts run without the project's policies; the function keeps these.
cmake_policy(VERSION 3.22)

function(pelqa_install_child_runtime)
  cmake_parse_arguments(R "" "BUNDLE;PROGRAM;MODULE;STRIP;MANIFEST_TOOL" "PLUGINS;LIBRARIES" ${ARGN})
  set(contents "${R_BUNDLE}/Contents")
  set(program "${contents}/Resources/${R_PROGRAM}")
  set(libraries "${contents}/Libraries")
  set(plugins "${contents}/PlugIns")
  if(NOT EXISTS "${program}")
    message(FATAL_ERROR "The bundle ${R_BUNDLE} has no child program ${R_PROGRAM}")
  endif()
  # What an earlier install left could otherwise stay behind, or be found in place of the
  # machine's current libraries while the needs are resolved.
  file(REMOVE_RECURSE "${libraries}" "${plugins}")

  if(R_STRIP)
    foreach(own "${program}" "${R_BUNDLE}/${R_MODULE}")
      execute_process(COMMAND "${R_STRIP}" --strip-unneeded "${own}" RESULT_VARIABLE failed)
      if(failed)
        message(FATAL_ERROR "Cannot strip ${own}")
      endif()
    endforeach()
  endif()

  set(copied_plugins "")
  foreach(plugin IN LISTS R_PLUGINS)
    get_filename_component(dir "${plugin}" DIRECTORY)
    get_filename_component(category "${dir}" NAME)
    file(COPY "${plugin}" DESTINATION "${plugins}/${category}")
    get_filename_component(name "${plugin}" NAME)
    list(APPEND copied_plugins "${plugins}/${category}/${name}")
  endforeach()

  file(STRINGS "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/system-libraries.txt" system REGEX "^[^#]")
  set(system_patterns "")
  foreach(name IN LISTS system)
    string(REPLACE "." "\\." pattern "^${name}$")
    list(APPEND system_patterns "${pattern}")
  endforeach()
  file(GET_RUNTIME_DEPENDENCIES
    EXECUTABLES "${program}"
    MODULES ${copied_plugins} ${R_LIBRARIES}
    RESOLVED_DEPENDENCIES_VAR found
    UNRESOLVED_DEPENDENCIES_VAR unresolved
    CONFLICTING_DEPENDENCIES_PREFIX conflicting
    PRE_EXCLUDE_REGEXES ${system_patterns})
  if(unresolved)
    message(FATAL_ERROR "${R_PROGRAM} needs libraries this machine does not have: ${unresolved}")
  endif()
  list(APPEND found ${R_LIBRARIES})
  # The same library reached through two folder names (/lib and /usr/lib are one folder on
  # merged systems) is one file.
  foreach(name IN LISTS conflicting_FILENAMES)
    list(GET conflicting_${name} 0 first)
    list(APPEND found "${first}")
  endforeach()

  file(MAKE_DIRECTORY "${libraries}")
  set(copied "")
  foreach(library IN LISTS found)
    get_filename_component(name "${library}" NAME)
    if(name IN_LIST copied)
      continue()
    endif()
    # Copied under the name it is needed by, from the file that name leads to.
    file(REAL_PATH "${library}" real)
    file(COPY_FILE "${real}" "${libraries}/${name}")
    list(APPEND copied "${name}")
  endforeach()

  file(WRITE "${contents}/Resources/qt.conf"
    "# Qt looks for its plug-ins inside this bundle, never in the machine's Qt.\n"
    "[Paths]\nPrefix = ..\nLibraries = Libraries\nPlugins = PlugIns\n")
  # Written last, over the files as they stay.
  set(listed "Resources/${R_PROGRAM}" "Resources/qt.conf")
  foreach(name IN LISTS copied)
    list(APPEND listed "Libraries/${name}")
  endforeach()
  foreach(plugin IN LISTS copied_plugins)
    file(RELATIVE_PATH under "${contents}" "${plugin}")
    list(APPEND listed "${under}")
  endforeach()
  execute_process(COMMAND "${R_MANIFEST_TOOL}" "${contents}" ${listed} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "Cannot list the files of ${R_BUNDLE}")
  endif()

  list(LENGTH copied library_count)
  list(LENGTH copied_plugins plugin_count)
  message(STATUS "${R_BUNDLE}: ${R_PROGRAM} with ${library_count} libraries and ${plugin_count} Qt plug-ins")
endfunction()
