# Installation and packages. Every rule names its target, so the faces can
# move between folders without this file changing.
#
# cmake --install BUILD (the default prefix, /usr/local) is a user's own
# installation, into the folders hosts scan in the home folder:
#   ~/.vst/Tyx70.so, ~/.lv2/Tyx70.lv2, ~/.clap/Tyx70.clap, ~/.vst3/Tyx70.vst3, ~/.local/bin/tyx70-render and its
#   manual page in ~/.local/share/man/man1, ~/.local/bin/tyx70 (the JACK program) and its
#   menu entry in ~/.local/share/applications
# with another prefix (cmake --install BUILD --prefix /usr, and the packages):
#   PREFIX/lib/vst/Tyx70.so, PREFIX/lib/lv2/Tyx70.lv2, PREFIX/lib/clap/Tyx70.clap, PREFIX/lib/vst3/Tyx70.vst3,
#   PREFIX/bin/tyx70-render, PREFIX/share/man/man1/tyx70-render.1.gz, PREFIX/bin/tyx70,
#   PREFIX/share/applications/tyx70.desktop, PREFIX/share/doc/tyx70/copyright
# TYX_VST_INSTALL_DIR, TYX_LV2_INSTALL_DIR and TYX_CLAP_INSTALL_DIR put a plug-in exactly there
# instead (cmake --install only; packages keep the layout above).
#
# cpack (in the build folder) makes the packages a user installs: on Linux a
# Debian package and a .tar.gz, for Windows a .zip of the DLL, the renderer
# and INSTALL.txt. The CLAP face installs as the VST 2.4 one does, into
# lib/clap (~/.clap for a user), the VST 3 bundle into lib/vst3 (~/.vst3):
# one tyx_install_plugin line each.
include_guard(GLOBAL)

set(TYX_VST_INSTALL_DIR "" CACHE PATH "Folder to install Tyx70.so into (empty: see cmake/Packaging.cmake)")
set(TYX_LV2_INSTALL_DIR "" CACHE PATH "Folder to install Tyx70.lv2 into (empty: see cmake/Packaging.cmake)")
set(TYX_CLAP_INSTALL_DIR "" CACHE PATH "Folder to install Tyx70.clap into (empty: see cmake/Packaging.cmake)")
set(TYX_VST3_INSTALL_DIR "" CACHE PATH "Folder to install the bundle Tyx70.vst3 into (empty: see cmake/Packaging.cmake)")

if(WIN32)
  # The .zip: everything at its top, as a Windows user copies it.
  install(TARGETS Tyx70 LIBRARY DESTINATION . RUNTIME DESTINATION .)
  if(TARGET Tyx70_clap)
    install(TARGETS Tyx70_clap LIBRARY DESTINATION . RUNTIME DESTINATION .)
  endif()
  if(TARGET Tyx70_vst3)
    install(DIRECTORY ${TYX_VST3_BUNDLE} DESTINATION .)
  endif()
  if(TARGET tyx70-render)
    install(TARGETS tyx70-render RUNTIME DESTINATION .)
  endif()
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/INSTALL-windows.txt DESTINATION . RENAME INSTALL.txt)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME windows-x86_64)
else()
  # What goes where is decided at install time, when the prefix is known.
  # The file(INSTALL) calls honour DESTDIR, as cpack's Debian package needs.
  install(CODE "
    set(tyx_packaging \"\${CMAKE_INSTALL_PREFIX}\")
    string(FIND \"\${tyx_packaging}\" \"/_CPack_Packages/\" tyx_in_cpack)
    if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr/local\" AND NOT DEFINED ENV{DESTDIR})
      set(tyx_user_install ON)
    else()
      set(tyx_user_install OFF)
    endif()")

  # Tyx70.so, Tyx70.lv2, Tyx70.clap, Tyx70.vst3: source is a file
  # or a bundle folder, kind the folder name under lib/ and in the home folder.
  function(tyx_install_plugin source kind override)
    install(CODE "
      if(NOT \"${override}\" STREQUAL \"\" AND tyx_in_cpack EQUAL -1)
        set(tyx_dest \"${override}\")
      elseif(tyx_user_install)
        set(tyx_dest \"\$ENV{HOME}/.${kind}\")
      else()
        set(tyx_dest \"\${CMAKE_INSTALL_PREFIX}/lib/${kind}\")
      endif()
      if(IS_DIRECTORY \"${source}\")
        file(INSTALL DESTINATION \"\${tyx_dest}\" TYPE DIRECTORY FILES \"${source}\")
      else()
        file(INSTALL DESTINATION \"\${tyx_dest}\" TYPE MODULE FILES \"${source}\")
      endif()
      tyx_strip_installed(\"\${tyx_dest}\")")
  endfunction()

  # cpack (CPACK_STRIP_FILES) and cmake --install --strip ask for stripped
  # binaries; file(INSTALL) does not strip by itself.
  install(CODE "
    function(tyx_strip_installed folder)
      if(CMAKE_INSTALL_DO_STRIP AND NOT \"${CMAKE_STRIP}\" STREQUAL \"\")
        file(GLOB_RECURSE binaries \"\$ENV{DESTDIR}\${folder}/*.so\" \"\$ENV{DESTDIR}\${folder}/*.clap\"
                                   \"\$ENV{DESTDIR}\${folder}/tyx70-render\" \"\$ENV{DESTDIR}\${folder}/tyx70\")
        foreach(binary \${binaries})
          execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded \"\${binary}\")
        endforeach()
      endif()
    endfunction()")

  tyx_install_plugin($<TARGET_FILE:Tyx70> vst "${TYX_VST_INSTALL_DIR}")
  if(TARGET Tyx70_lv2)
    tyx_install_plugin($<TARGET_FILE_DIR:Tyx70_lv2> lv2 "${TYX_LV2_INSTALL_DIR}")
  endif()
  if(TARGET Tyx70_clap)
    tyx_install_plugin($<TARGET_FILE:Tyx70_clap> clap "${TYX_CLAP_INSTALL_DIR}")
  endif()
  if(TARGET Tyx70_vst3)
    tyx_install_plugin(${TYX_VST3_BUNDLE} vst3 "${TYX_VST3_INSTALL_DIR}")
  endif()

  if(TARGET tyx70-render)
    set(TYX_MANUAL_GZ ${CMAKE_BINARY_DIR}/tyx70-render.1.gz)
    add_custom_command(
      OUTPUT ${TYX_MANUAL_GZ}
      COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/packaging/tyx70-render.1 > ${TYX_MANUAL_GZ}
      DEPENDS ${PROJECT_SOURCE_DIR}/packaging/tyx70-render.1
      COMMENT "Compressing the manual page")
    add_custom_target(tyx70_render_manual ALL DEPENDS ${TYX_MANUAL_GZ})
    install(CODE "
      if(tyx_user_install)
        set(tyx_home \"\$ENV{HOME}/.local\")
      else()
        set(tyx_home \"\${CMAKE_INSTALL_PREFIX}\")
      endif()
      file(INSTALL DESTINATION \"\${tyx_home}/bin\" TYPE EXECUTABLE FILES \"$<TARGET_FILE:tyx70-render>\")
      tyx_strip_installed(\"\${tyx_home}/bin\")
      file(INSTALL DESTINATION \"\${tyx_home}/share/man/man1\" TYPE FILE FILES \"${TYX_MANUAL_GZ}\")")
  endif()
  if(TARGET tyx70)
    install(CODE "
      if(tyx_user_install)
        set(tyx_home \"\$ENV{HOME}/.local\")
      else()
        set(tyx_home \"\${CMAKE_INSTALL_PREFIX}\")
      endif()
      file(INSTALL DESTINATION \"\${tyx_home}/bin\" TYPE EXECUTABLE FILES \"$<TARGET_FILE:tyx70>\")
      tyx_strip_installed(\"\${tyx_home}/bin\")
      file(INSTALL DESTINATION \"\${tyx_home}/share/applications\" TYPE FILE
           FILES \"${PROJECT_SOURCE_DIR}/packaging/tyx70.desktop\")")
  endif()
  install(CODE "
    if(NOT tyx_user_install)
      file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/share/doc/tyx70\" TYPE FILE
           FILES \"${PROJECT_SOURCE_DIR}/packaging/copyright\")
    endif()")

  set(CPACK_GENERATOR DEB TGZ)
  set(CPACK_SYSTEM_NAME linux-x86_64)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION sound)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Tyx-auralworks <https://tyx-auralworks.net/>")
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://tyx-auralworks.net/")
  # The panel's file dialogs use zenity or kdialog when one is there.
  set(CPACK_DEBIAN_PACKAGE_SUGGESTS "zenity | kdialog")
endif()

set(CPACK_PACKAGE_NAME tyx70)
set(CPACK_PACKAGE_VENDOR Tyx-auralworks)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Tyx70 stereo modulated delay: VST 2.4, VST 3, LV2 and CLAP plug-ins, a JACK program, tyx70-render")
set(CPACK_PACKAGE_DESCRIPTION
    "A stereo delay on a clock of its own, slowed, sped up and modulated by a sine or square oscillator and an "
    "envelope follower: plain echoes, vibrato, chorus, flanging and tape wow, with tempo sync, infinite repeat and "
    "17 programs. The VST 2.4 plug-in goes to /usr/lib/vst, the LV2 bundle to /usr/lib/lv2, the CLAP plug-in to "
    "/usr/lib/clap, the VST 3 bundle to /usr/lib/vst3; tyx70 is the same delay as a standalone JACK program with "
    "its panel; tyx70-render renders "
    "audio files through it from the command line.")
set(CPACK_PACKAGE_FILE_NAME tyx70-${PROJECT_VERSION}-${CPACK_SYSTEM_NAME})
set(CPACK_STRIP_FILES ON)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/packaging/CPackOptions.cmake)
include(CPack)
