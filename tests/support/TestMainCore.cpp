#include <QCoreApplication>
#include <gtest/gtest.h>

#ifdef STRIVELOG_TEST_LOCALE
#include <clocale>
#include <cstdio>
#endif

int main(int argc, char** argv)
{
    // QCoreApplication takes the locale from the environment, as the program does.
    QCoreApplication app(argc, argv);
#ifdef STRIVELOG_TEST_LOCALE
    // Then the locale these tests are meant for; a machine without it fails here instead of quietly
    // running them in another one (Debian: the locales-all package).
    if (std::setlocale(LC_ALL, STRIVELOG_TEST_LOCALE) == nullptr) {
        std::fprintf(stderr, "The locale %s is not installed: these tests need it.\n", STRIVELOG_TEST_LOCALE);
        return 1;
    }
#endif
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
