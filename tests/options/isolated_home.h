// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Points HOME and XDG_CONFIG_HOME at a fresh temporary folder for the whole test
// program, so that no test reads or writes the real user's settings.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QtGlobal>

namespace tess::testing {

class IsolatedHome : public ::testing::Environment {
  public:
    void SetUp() override {
        ASSERT_TRUE(m_home.isValid());
        qputenv("HOME", m_home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (m_home.path() + "/config").toUtf8());
    }
    static QString home() { return qEnvironmentVariable("HOME"); }

  private:
    QTemporaryDir m_home;
};

inline ::testing::Environment* const kIsolatedHome =
    ::testing::AddGlobalTestEnvironment(new IsolatedHome);

}  // namespace tess::testing
