# Packs one picture file: cmake -DQPC=... -DMANIFEST=.../manifest.txt -DOUT=.../ZEVAn.QPC -P pack.cmake
# The manifest lists the sprites' PNGs (beside it) in sprite order, one a line.
file(STRINGS "${MANIFEST}" names)
get_filename_component(dir "${MANIFEST}" DIRECTORY)
set(files)
foreach(name IN LISTS names)
  list(APPEND files "${dir}/${name}")
endforeach()
get_filename_component(outdir "${OUT}" DIRECTORY)
file(MAKE_DIRECTORY "${outdir}")
execute_process(COMMAND "${QPC}" pack "${OUT}" ${files} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "qpc pack ${OUT} failed")
endif()
