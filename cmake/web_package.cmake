# Run after the web link (cmake -P): puts the page beside the engine in the output folder and
# writes the service worker's list of files under a version that changes with any of them, so
# that a new build replaces the copy a phone keeps for playing offline.
#   -DSOURCE=<web/ folder> -DICONS=<content/icons/hicolor> -DOUTPUT=<the page's folder>
set(page_files index.html page.js manifest.webmanifest)
foreach(f ${page_files})
  configure_file("${SOURCE}/${f}" "${OUTPUT}/${f}" COPYONLY)
endforeach()
# The game's own icon, in the sizes a home screen asks for.
foreach(size 256 512)
  configure_file("${ICONS}/${size}x${size}/apps/strandsaur.png" "${OUTPUT}/icon-${size}.png" COPYONLY)
  list(APPEND page_files icon-${size}.png)
endforeach()
set(shipped ${page_files} strandsaur.js strandsaur.wasm strandsaur.data)
set(all "")
foreach(f ${shipped})
  file(SHA256 "${OUTPUT}/${f}" h)
  string(APPEND all "${h}")
endforeach()
string(SHA256 version "${all}")
string(SUBSTRING "${version}" 0 16 version)
set(cached "./" ${shipped})
list(TRANSFORM cached PREPEND "'")
list(TRANSFORM cached APPEND "'")
list(JOIN cached ", " STRANDSAUR_WEB_FILES)
set(STRANDSAUR_WEB_VERSION "${version}")
configure_file("${SOURCE}/sw.js.in" "${OUTPUT}/sw.js" @ONLY)
