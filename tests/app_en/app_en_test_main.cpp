// The English widget tests: the program's catalogue is installed before any window exists.
#include <gtest/gtest.h>

#include <cstdio>

#include "app/application.h"
#include "app/translation.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  sonavel::Application app(argc, argv);
  if (!sonavel::InstallInterfaceLanguage(app, sonavel::InterfaceLanguage::English)) {
    std::fprintf(stderr, "the English catalogue is missing from the program\n");
    return 1;
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
