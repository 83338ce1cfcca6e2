# pelqa_add_plugin_bundle(<target> DIR <bundle dir> SUFFIX <.ofx|.so> SOURCES <files...>
#                         LIBS <targets...> EXPORTS <version script> CHILD <child target>
#                         [CHILD_DIRS <folders...>])
# A plug-in bundle: the shared object <target><SUFFIX> in <DIR>/Contents/Linux-x86-64, exporting
# only what the version script names, and the child program (with the folders named in
# CHILD_DIRS, found beside it in its build folder) copied into <DIR>/Contents/Resources.
function(pelqa_add_plugin_bundle target)
  cmake_parse_arguments(P "" "DIR;SUFFIX;EXPORTS;CHILD" "SOURCES;LIBS;CHILD_DIRS" ${ARGN})
  foreach(required DIR SUFFIX EXPORTS CHILD SOURCES)
    if(NOT P_${required})
      message(FATAL_ERROR "pelqa_add_plugin_bundle(${target}): ${required} is missing")
    endif()
  endforeach()

  add_library(${target} MODULE ${P_SOURCES})
  target_link_libraries(${target} PRIVATE ${P_LIBS})
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    SUFFIX "${P_SUFFIX}"
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    LIBRARY_OUTPUT_DIRECTORY ${P_DIR}/Contents/Linux-x86-64
    LINK_DEPENDS ${P_EXPORTS})
  target_link_options(${target} PRIVATE
    -Wl,--version-script=${P_EXPORTS}
    -Wl,--no-undefined
    # Boost and the C++ runtime parts we link stay ours, never the host's.
    -Wl,-Bsymbolic)
  if(NOT PELQA_SANITIZE)
    # Hosts bring their own C++ runtime, often older than ours: the plug-in carries its own,
    # hidden (archive symbols are never exported), so it needs nothing from the host's. Its two
    # calls newer than glibc 2.34 go to plugins/runtime/ instead.
    target_sources(${target} PRIVATE $<TARGET_OBJECTS:pelqa_plugin_runtime>)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc -Wl,--exclude-libs,ALL
                        -Wl,--wrap=_dl_find_object -Wl,--wrap=arc4random)
    target_link_libraries(${target} PRIVATE ${CMAKE_DL_LIBS})
  endif()

  # A copy made after the plug-in's link would go stale whenever only the child changes.
  set(resources ${P_DIR}/Contents/Resources)
  set(bundled_child ${resources}/${P_CHILD})
  set(copy_dirs "")
  foreach(d IN LISTS P_CHILD_DIRS)
    list(APPEND copy_dirs COMMAND ${CMAKE_COMMAND} -E copy_directory
         $<TARGET_FILE_DIR:${P_CHILD}>/${d} ${resources}/${d})
  endforeach()
  get_filename_component(bundle_name ${P_DIR} NAME)
  add_custom_command(OUTPUT ${bundled_child}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${resources}
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${P_CHILD}> ${bundled_child}
    ${copy_dirs}
    DEPENDS ${P_CHILD}
    COMMENT "Copying the child program ${P_CHILD} into ${bundle_name}")
  add_custom_target(${target}BundledChild DEPENDS ${bundled_child})
  add_dependencies(${target} ${target}BundledChild)
endfunction()
