// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Included first into every Qt Test file of a folder's one executable: QTEST_MAIN and
// QTEST_GUILESS_MAIN register the test object under its file's name ("tst_about")
// instead of defining main, with the application they would have made; qtest_main.cpp's
// main runs the one named first on the command line (every one, in turn, without a name).

#include <QtTest>

namespace support {

// Runs one registered test object: the body QTEST_MAIN would have given main.
using QtTestRun = int (*)(int argc, char* argv[]);
// Records run under the base name of file; true, for a static initialiser.
bool RegisterQtTest(const char* file, QtTestRun run);
// The name of the file whose test object runs now ("tst_desktop"): the first argument for
// a test that starts its own program again to run one of its functions in a child.
QString CurrentQtTestFile();

}  // namespace support

#define TESSARINE_QTEST_REGISTER(TestObject, ...)                          \
    namespace {                                                            \
    int tessarineRunQtTest(int argc, char* argv[]) {                       \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>(); \
        __VA_ARGS__                                                        \
        TestObject tc;                                                     \
        QTEST_SET_MAIN_SOURCE_PATH                                         \
        return QTest::qExec(&tc, argc, argv);                              \
    }                                                                      \
    const bool tessarineQtTestRegistered =                                 \
        ::support::RegisterQtTest(__FILE__, tessarineRunQtTest);           \
    }

#undef QTEST_MAIN
#define QTEST_MAIN(TestObject) TESSARINE_QTEST_REGISTER(TestObject, QTEST_MAIN_SETUP())
#undef QTEST_GUILESS_MAIN
#define QTEST_GUILESS_MAIN(TestObject) \
    TESSARINE_QTEST_REGISTER(TestObject, QTEST_QAPP_SETUP(QCoreApplication))
