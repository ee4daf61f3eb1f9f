# The report page's 3D view inlines 3Dmol.js (BSD-3-Clause), pinned in
# web/package-lock.json and taken from the npm registry when the build folder is
# configured; never committed. The run reads it beside the binary (the build
# folder) or from share/ostrel/ of the prefix that `cmake --install` fills.
# Without npm or the registry the build goes on, and the page says where the
# viewer would be that it is missing.
option(OSTREL_VIEWER "Take the report page's 3D viewer (3Dmol.js) from npm" ON)
set(OSTREL_VIEWER_FILE "${CMAKE_BINARY_DIR}/3Dmol-min.js")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  "${CMAKE_SOURCE_DIR}/web/package.json" "${CMAKE_SOURCE_DIR}/web/package-lock.json")
if(OSTREL_VIEWER)
  find_program(NPM_EXECUTABLE npm)
  set(viewer_dir "${CMAKE_BINARY_DIR}/web")
  set(viewer_built "${viewer_dir}/node_modules/3dmol/build/3Dmol-min.js")
  if(NPM_EXECUTABLE)
    file(COPY "${CMAKE_SOURCE_DIR}/web/package.json" "${CMAKE_SOURCE_DIR}/web/package-lock.json"
         DESTINATION "${viewer_dir}")
    if(NOT EXISTS "${viewer_dir}/node_modules/.package-lock.json"
       OR "${CMAKE_SOURCE_DIR}/web/package-lock.json" IS_NEWER_THAN "${viewer_dir}/node_modules/.package-lock.json")
      execute_process(COMMAND "${NPM_EXECUTABLE}" ci --ignore-scripts --no-audit --no-fund --loglevel=error
                      WORKING_DIRECTORY "${viewer_dir}" RESULT_VARIABLE npm_status OUTPUT_QUIET ERROR_VARIABLE npm_error)
      if(NOT npm_status EQUAL 0)
        message(WARNING "npm ci failed (${npm_error}): the report page will say its 3D viewer is missing")
      endif()
    endif()
  else()
    message(STATUS "npm not found: the report page will say its 3D viewer is missing")
  endif()
  if(EXISTS "${viewer_built}")
    configure_file("${viewer_built}" "${OSTREL_VIEWER_FILE}" COPYONLY)
    install(FILES "${OSTREL_VIEWER_FILE}" DESTINATION share/ostrel)
  else()
    file(REMOVE "${OSTREL_VIEWER_FILE}")
  endif()
else()
  file(REMOVE "${OSTREL_VIEWER_FILE}")
endif()
