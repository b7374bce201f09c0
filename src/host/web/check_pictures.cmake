# Fails the web build with a clear message when a picture to embed is missing.
string(REPLACE " " ";" files "${FILES}")
foreach(f ${files})
  if(NOT EXISTS "${f}")
    message(FATAL_ERROR "${f} is missing: build the native program first (cmake --preset "
                        "default && cmake --build --preset default), or set YULE_WEB_PICTURES")
  endif()
endforeach()
