// The settings window's page "Archiv": the archive on this machine, or a practice's PostgreSQL
// server by its connection string (the password from libpq's own files, never from the
// settings). OK puts the choice into the settings record, stores it with the other settings and
// takes it into use.
#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace sonavel {

class TfrmMain;

class TArchivePage : public QWidget {
  Q_OBJECT
 public:
  explicit TArchivePage(TfrmMain& main);

  // The controls from the settings record.
  void Load();
  // OK, before the store: a changed choice into the record. False (said, nothing changed) for a
  // connection string with a password or one that names no server.
  bool Apply();
  // Verbindung prüfen: connects to the server given and says what came of it.
  void TestConnectionClick();

  QRadioButton *rdoLocal, *rdoServer;
  QLabel *lblLocalPath, *lblConnection, *lblPassword, *lblEnvironment;
  QLineEdit* txtConnection;
  QPushButton* btnTestConnection;

 private:
  void UpdateControls();

  TfrmMain& main_;
  std::string loaded_;
};

}  // namespace sonavel
