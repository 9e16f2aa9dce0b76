# One Debian package with the three programs, their data files, desktop
# entries and icons: cpack -G DEB in the build folder (scripts/package.sh).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME voucherpad)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "VoucherPad")
set(CPACK_PACKAGE_CONTACT "VoucherPad maintainers <maintainers@voucherpad.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "払込取扱票の入力と一括作成 (文書エンジンを取り込む帳票プログラム)")
set(CPACK_PACKAGE_DESCRIPTION
    "帳票入力の例（VoucherPad）は払込取扱票の八つの欄を入力すると，取り込んだ文書エンジンの窓の中の\n\
ひな形にその場で書き込みます．表計算の CSV から一括作成（voucherpad-batch）も\n\
できます．ShapeTrial は描画のテスト，ProcReaper は残った文書エンジンを終わらせます．")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs link come from the system's own records; the
# engine, its UNO runtime, the toolkit's plugins and translations and the fonts
# are used at run time and named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS /usr/lib/libreoffice/program)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libreoffice-writer (>= 4:7.4), libreoffice-l10n-ja, ure, libqt6svg6, qt6-image-formats-plugins, qt6-translations-l10n, fonts-ipafont-gothic, fonts-ipafont-mincho, poppler-utils")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "cups-client")
# What Debian asks of every package beside the programs: its copyright, its
# changelog (compressed at its highest level, with no time stamp), and the
# explained exceptions to lintian's checks.
set(debian_doc ${CMAKE_INSTALL_DATADIR}/doc/voucherpad)
set(changelog_gz "${CMAKE_BINARY_DIR}/packaging/changelog.gz")
add_custom_command(OUTPUT "${changelog_gz}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/packaging"
  COMMAND gzip -9n -c "${CMAKE_SOURCE_DIR}/packaging/changelog" > "${changelog_gz}"
  DEPENDS "${CMAKE_SOURCE_DIR}/packaging/changelog")
add_custom_target(package_changelog ALL DEPENDS "${changelog_gz}")
install(FILES packaging/copyright "${changelog_gz}" DESTINATION ${debian_doc})
install(FILES packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME voucherpad)
include(CPack)
