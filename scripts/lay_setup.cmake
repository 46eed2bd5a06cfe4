cmake_minimum_required(VERSION 3.25)
# Lays out the installer's package: the program and its icon at the top, the data folders
# DateKP, Pict and MyNews below (without the placeholders that keep empty folders in the
# repository). Files keep their permissions, so the packaged program stays executable; files
# that are no longer part of the package are removed.
get_filename_component(_program "${PROGRAM}" NAME)
get_filename_component(_icon "${ICON}" NAME)
set(_wanted "${_program}" "${_icon}")
file(MAKE_DIRECTORY "${SETUP}")
file(COPY "${PROGRAM}" "${ICON}" DESTINATION "${SETUP}")
foreach(folder DateKP Pict MyNews)
  list(APPEND _wanted "${folder}")
  file(MAKE_DIRECTORY "${SETUP}/${folder}")
  file(COPY "${DATA}/${folder}/" DESTINATION "${SETUP}/${folder}" PATTERN ".gitkeep" EXCLUDE)
  file(GLOB _data RELATIVE "${DATA}" "${DATA}/${folder}/*")
  list(APPEND _wanted ${_data})
endforeach()
file(GLOB_RECURSE _laid RELATIVE "${SETUP}" LIST_DIRECTORIES true "${SETUP}/*")
foreach(rel IN LISTS _laid)
  if(NOT rel IN_LIST _wanted OR rel MATCHES "(^|/)\\.gitkeep$")
    file(REMOVE_RECURSE "${SETUP}/${rel}")
  endif()
endforeach()
