# The Debian package, built from what "cmake --install" installs: cpack -G DEB in the build tree
# (tools/package-check.sh) makes rx90_<version>_<arch>.deb. The libraries it needs come from
# dpkg-shlibdeps; what it loads at run time without linking it is named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME rx90)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${RX90_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${RX90_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window needs a platform plugin, which Qt's libraries only recommend; Qt's own dialog texts
# in Ukrainian are welcome but not needed.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "goods workbooks and goods database of the Dorvel RX90 cash register")
# The summary above is the synopsis; this is the long description, which CPack indents, with
# empty lines as " .".
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "A desktop utility for shop staff and service technicians who prepare and
inspect the data of the Dorvel RX90 fiscal cash register: goods workbooks
(.xls, .xlsx, .ods) become the register's goods database file (.bin) and
back, the goods, groups and discounts tables are edited in grids, and the
register's sales reports are read. The command-line companion rx90conv runs
the same conversions in batch. The user interface is Ukrainian.

Програма для працівників магазинів і сервісних техніків, які готують і
перевіряють дані фіскальної каси Dorvel RX90: книги товарів (файли xls,
xlsx, ods) стають файлом бази товарів каси (bin) і навпаки, таблиці товарів,
груп і знижок редагуються у вікні, звіти каси про продажі читаються.
Ті самі перетворення з командного рядка виконує rx90conv.")
include(CPack)
