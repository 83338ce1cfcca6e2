# pelqa_add_plugin_bundle(<target> DIR <bundle dir> SUFFIX <.ofx|.so> SOURCES <files...>
#                         LIBS <targets...> EXPORTS <version script> CHILD <child target>
#                         [CHILD_DIRS <folders...>] [RESOURCES <files...>])
# A plug-in bundle: the shared object <target><SUFFIX> in <DIR>/Contents/Linux-x86-64, exporting
# only what the version script names, and the child program (with the folders named in
# CHILD_DIRS, found beside it in its build folder) and the RESOURCES files copied into
# <DIR>/Contents/Resources.
# `cmake --install` makes the bundle a user installs from it: the same files, with every library
# and Qt plug-in the child program loads (packaging/InstallChildRuntime.cmake).

# The Qt plug-ins a child program loads: the offscreen and X11 platforms, with the input context
# the X11 one starts with (its OpenGL integration the program turns off: child/DisplayPlatform.h),
# and every image format and icon engine of Qt's, through which the programs read their artwork
# and icons.
function(pelqa_child_qt_plugins out)
  set(files "")
  foreach(plugin IN LISTS Qt5Gui_PLUGINS Qt5Widgets_PLUGINS Qt5Svg_PLUGINS)
    get_target_property(file ${plugin} LOCATION)
    get_filename_component(dir "${file}" DIRECTORY)
    get_filename_component(category "${dir}" NAME)
    if(category MATCHES "^(imageformats|iconengines)$" OR plugin MATCHES
       "^Qt5::(QOffscreenIntegrationPlugin|QXcbIntegrationPlugin|QComposePlatformInputContextPlugin)$")
      list(APPEND files "${file}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES files)
  set(${out} "${files}" PARENT_SCOPE)
endfunction()

# Libraries the Qt plug-ins open by name rather than need: the X11 platform's cursor themes.
# Where the build machine lacks one, Qt runs without it there too.
function(pelqa_child_opened_libraries out)
  find_library(PELQA_XCURSOR_LIBRARY NAMES libXcursor.so.1)
  set(files "")
  if(PELQA_XCURSOR_LIBRARY)
    list(APPEND files "${PELQA_XCURSOR_LIBRARY}")
  endif()
  set(${out} "${files}" PARENT_SCOPE)
endfunction()

function(pelqa_add_plugin_bundle target)
  cmake_parse_arguments(P "" "DIR;SUFFIX;EXPORTS;CHILD" "SOURCES;LIBS;CHILD_DIRS;RESOURCES" ${ARGN})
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
  set(copy_files "")
  if(P_RESOURCES)
    set(copy_files COMMAND ${CMAKE_COMMAND} -E copy ${P_RESOURCES} ${resources})
  endif()
  get_filename_component(bundle_name ${P_DIR} NAME)
  add_custom_command(OUTPUT ${bundled_child}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${resources}
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${P_CHILD}> ${bundled_child}
    ${copy_dirs}
    ${copy_files}
    DEPENDS ${P_CHILD} ${P_RESOURCES}
    COMMENT "Copying the child program ${P_CHILD} into ${bundle_name}")
  add_custom_target(${target}BundledChild DEPENDS ${bundled_child})
  add_dependencies(${target} ${target}BundledChild)

  # Installed, the child finds its libraries in Contents/Libraries (in the build tree there is no
  # such folder, and it takes the machine's). An RPATH rather than a RUNPATH: the loader applies
  # a program's RPATH to every library it loads for it, the Qt libraries' own needs and the Qt
  # plug-ins included, so the bundled copies need no run paths of their own.
  set_property(TARGET ${P_CHILD} PROPERTY BUILD_RPATH "\$ORIGIN/../Libraries")
  set_property(TARGET ${P_CHILD} APPEND PROPERTY LINK_OPTIONS -Wl,--disable-new-dtags)

  install(DIRECTORY ${P_DIR} DESTINATION . USE_SOURCE_PERMISSIONS)
  pelqa_child_qt_plugins(qt_plugins)
  pelqa_child_opened_libraries(opened_libraries)
  install(CODE "include(\"${PROJECT_SOURCE_DIR}/packaging/InstallChildRuntime.cmake\")
    set(strip \"\")
    if(CMAKE_INSTALL_DO_STRIP)
      set(strip \"${CMAKE_STRIP}\")
    endif()
    pelqa_install_child_runtime(BUNDLE \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${bundle_name}\"
      PROGRAM ${P_CHILD} MODULE Contents/Linux-x86-64/${target}${P_SUFFIX}
      PLUGINS \"${qt_plugins}\" LIBRARIES \"${opened_libraries}\" STRIP \"\${strip}\"
      MANIFEST_TOOL \"$<TARGET_FILE:pelqa-bundle-manifest>\")")
  # The install step runs it (packaging/).
  add_dependencies(${target} pelqa-bundle-manifest)
endfunction()
