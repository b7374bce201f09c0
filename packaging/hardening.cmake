# Debian's hardening flags, as dpkg-buildflags gives them with every hardening feature on, for
# the build a package is made from (YULE_HARDENING, on in the presets). Its optimisation, debug
# and path flags are left to the build type. A packager whose tools pass these flags already
# (debhelper does) leaves it off.
option(YULE_HARDENING "Build with Debian's hardening flags (dpkg-buildflags)" OFF)
if(YULE_HARDENING AND NOT EMSCRIPTEN)
  find_program(YULE_DPKG_BUILDFLAGS dpkg-buildflags)
  if(NOT YULE_DPKG_BUILDFLAGS)
    message(FATAL_ERROR "YULE_HARDENING needs dpkg-buildflags (Debian's dpkg-dev), "
      "or turn it off: -DYULE_HARDENING=OFF")
  endif()
  set(ENV{DEB_BUILD_MAINT_OPTIONS} "hardening=+all")
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(COMMAND ${YULE_DPKG_BUILDFLAGS} --get ${kind}
      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags EXCLUDE REGEX "^-(g.*|O.*|f(file|debug|macro)-prefix-map=.*|Wdate-time)$")
    foreach(flag ${flags})
      if(kind STREQUAL LDFLAGS)
        add_link_options(${flag})
      elseif(flag MATCHES "^-D_FORTIFY_SOURCE")
        # The checked functions need optimisation; a Debug build has none.
        add_compile_options($<$<NOT:$<CONFIG:Debug>>:${flag}>)
      else()
        add_compile_options(${flag})
      endif()
    endforeach()
  endforeach()
  unset(ENV{DEB_BUILD_MAINT_OPTIONS})
endif()
