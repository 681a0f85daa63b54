# Builds the web front end only when needed. Run with cmake -P from the build, every time:
#   UI_DIR       the front end's folder (package.json, sources)
#   DIST         where this build folder keeps its own built front end
#   NPM          the npm executable
#   NODE_TOOLS   the folder of a newer Node.js and its npm that scripts/install-deps.sh installs
#                when the system's Node.js is too old for the build tools; when it exists it comes
#                first on PATH and its npm is used instead of NPM, so `npm ci` and the build both
#                run under that Node.js (an npm run by an older one skips packages meant for newer
#                ones, such as the bundler's native part)
#   WEBSITE_URL  the product web site, handed to the front end at build time
#   STAMP        a file of the build folder recording the last successful build's inputs
# `npm ci` runs when node_modules is missing or package-lock.json changed since the last build
# (an existing tree is trusted on the first build of a build folder); `npm run build` runs when any
# source is newer than the stamp, when the web site address changed, or when an output is missing.
# Each build folder has its own DIST, so builds with different web site addresses (the test build
# points it at loopback) never rebuild each other's front end.

set(search_path "$ENV{PATH}")
if(IS_DIRECTORY ${NODE_TOOLS})
  set(search_path "${NODE_TOOLS}:${search_path}")
  if(EXISTS ${NODE_TOOLS}/npm)
    set(NPM ${NODE_TOOLS}/npm)
  endif()
endif()

function(run_npm)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env VITE_LUMAQUILL_WEBSITE_URL=${WEBSITE_URL}
                          "PATH=${search_path}" ${NPM} ${ARGN}
                  WORKING_DIRECTORY ${UI_DIR}
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "npm ${ARGN} failed in ${UI_DIR} (${status})")
  endif()
endfunction()

file(SHA256 ${UI_DIR}/package-lock.json lock_hash)
set(lock_stamp ${STAMP}.lock)
set(installed_hash "")
if(EXISTS ${lock_stamp})
  file(READ ${lock_stamp} installed_hash)
endif()
if(NOT IS_DIRECTORY ${UI_DIR}/node_modules OR (NOT installed_hash STREQUAL "" AND NOT installed_hash STREQUAL lock_hash))
  run_npm(ci --no-audit --no-fund)
endif()
file(WRITE ${lock_stamp} "${lock_hash}")

set(outputs index.html about.html lumaquill_logo_32.png lumaquill_logo_64.png lumaquill_logo_128.png
            assets/app.js assets/app.css assets/ReviewPage.js assets/StatsPage.js
            assets/ImportWordsDialog.js assets/ExportWordsDialog.js assets/papaparse.min.js
            assets/TopicWordsPage.js)
set(needs_build FALSE)
if(NOT EXISTS ${STAMP})
  set(needs_build TRUE)
else()
  file(READ ${STAMP} last_website_url)
  if(NOT last_website_url STREQUAL WEBSITE_URL)
    set(needs_build TRUE)
  endif()
endif()
foreach(output IN LISTS outputs)
  if(NOT EXISTS ${DIST}/${output})
    set(needs_build TRUE)
  endif()
endforeach()
if(NOT needs_build)
  # The front end's inputs: everything in its folder but the installed packages and the output.
  file(GLOB_RECURSE inputs LIST_DIRECTORIES false ${UI_DIR}/*)
  list(FILTER inputs EXCLUDE REGEX "^${UI_DIR}/(node_modules|dist)/")
  foreach(input IN LISTS inputs)
    if(${input} IS_NEWER_THAN ${STAMP})
      set(needs_build TRUE)
      break()
    endif()
  endforeach()
endif()

if(needs_build)
  run_npm(run build -- --outDir ${DIST} --emptyOutDir)
  foreach(output IN LISTS outputs)
    if(NOT EXISTS ${DIST}/${output})
      message(FATAL_ERROR "the front-end build did not produce ${DIST}/${output}")
    endif()
  endforeach()
  file(WRITE ${STAMP} "${WEBSITE_URL}")
endif()
