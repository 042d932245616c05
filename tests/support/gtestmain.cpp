// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "support/isolatedsettings.h"

// The main of every GoogleTest program: its tests never see the user's real settings.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  rostrel::test::IsolateSettings();
  return RUN_ALL_TESTS();
}
