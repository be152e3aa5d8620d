// The general error report: an error a handler lets through is shown, and the program goes on.
// The window of an action: the boxes a click raises belong to the window clicked in.
#include "app/application.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPushButton>
#include <QTest>
#include <string>
#include <vector>

#include "app/qt_host.h"
#include "core/error.h"

namespace sonavel {
namespace {

class ThrowingObject : public QObject {
 public:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::User) throw SonavelError("Die Datei kann nicht gelesen werden");
    return QObject::event(e);
  }
};

TEST(GeneralErrorReport, AnErrorLeftByAHandlerIsShownAndTheEventLoopGoesOn) {
  auto* app = static_cast<Application*>(QCoreApplication::instance());
  std::vector<std::string> shown;
  const auto previous = app->ReportError;
  app->ReportError = [&](const std::string& text) { shown.push_back(text); };

  ThrowingObject target;
  QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
  QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
  QCoreApplication::processEvents();
  app->ReportError = previous;

  EXPECT_EQ(shown, (std::vector<std::string>{"Die Datei kann nicht gelesen werden",
                                             "Die Datei kann nicht gelesen werden"}));
}

// A click names its window as the owner of the boxes it raises, also when another window has the
// keyboard; a window named for an action (the test window of a run) that is not shown passes its
// boxes to the window of the action it runs inside.
TEST(BoxOwner, TheWindowOfTheActionOwnsItsBoxes) {
  auto* app = static_cast<Application*>(QCoreApplication::instance());
  QtHost host;
  app->SetHost(&host);
  QWidget main(nullptr, Qt::Window), other(nullptr, Qt::Window), run(nullptr, Qt::Window);
  host.SetDialogParent(&main);
  auto* button = new QPushButton(QStringLiteral("Los"), &other);
  main.show();
  other.show();
  main.activateWindow();
  QWidget* owner = nullptr;
  QObject::connect(button, &QPushButton::clicked, [&] { owner = host.BoxOwner(); });
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(owner, &other);
  EXPECT_EQ(host.BoxOwners(), nullptr) << "the click's window outlived its action";

  {
    const BoxOwnerWindow action(host, &main);
    const BoxOwnerWindow test(host, &run);
    EXPECT_EQ(host.BoxOwner(), &main);
    run.show();
    EXPECT_EQ(host.BoxOwner(), &run);
    run.hide();
    EXPECT_EQ(host.BoxOwner(), &main);
  }
  app->SetHost(nullptr);
}

}  // namespace
}  // namespace sonavel
