#include "app/archive_settings_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cstdlib>

#include "app/main_window.h"
#include "app/translation.h"
#include "archive/archive_settings.h"
#include "core/error.h"
#include "platform/archive_drivers.h"
#include "platform/postgres/postgres_connection.h"

namespace sonavel {

TArchivePage::TArchivePage(TfrmMain& main) : main_(main) {
  setObjectName(QStringLiteral("ArchivePage"));
  rdoLocal = new QRadioButton(Tr("Archiv auf diesem Rechner"), this);
  rdoLocal->setObjectName(QStringLiteral("rdoLocal"));
  lblLocalPath = new QLabel(this);
  lblLocalPath->setObjectName(QStringLiteral("lblLocalPath"));
  lblLocalPath->setTextInteractionFlags(Qt::TextSelectableByMouse);
  rdoServer = new QRadioButton(Tr("Archivserver der Praxis (PostgreSQL)"), this);
  rdoServer->setObjectName(QStringLiteral("rdoServer"));
  lblConnection = new QLabel(Tr("Verbindung:"), this);
  txtConnection = new QLineEdit(this);
  txtConnection->setObjectName(QStringLiteral("txtConnection"));
  txtConnection->setPlaceholderText(QStringLiteral("postgresql://praxis@server/sonavel"));
  lblConnection->setBuddy(txtConnection);
  btnTestConnection = new QPushButton(Tr("Verbindung prüfen"), this);
  btnTestConnection->setObjectName(QStringLiteral("btnTestConnection"));
  lblPassword = new QLabel(
      Tr("Das Passwort gehört nicht hierher: der Server findet es in ~/.pgpass, in der Datei von "
         "PGPASSFILE oder in einer Dienstdatei. Ist der Server nicht erreichbar, bleiben Tests auf "
         "diesem Rechner vorgemerkt und werden gesendet, sobald er wieder antwortet."),
      this);
  lblPassword->setWordWrap(true);
  lblEnvironment = new QLabel(this);
  lblEnvironment->setObjectName(QStringLiteral("lblEnvironment"));
  lblEnvironment->setWordWrap(true);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(12, 12, 12, 12);
  column->addWidget(rdoLocal);
  auto* local = new QHBoxLayout;
  local->addSpacing(24);
  local->addWidget(lblLocalPath, 1);
  column->addLayout(local);
  column->addSpacing(8);
  column->addWidget(rdoServer);
  auto* server = new QHBoxLayout;
  server->addSpacing(24);
  server->addWidget(lblConnection);
  server->addWidget(txtConnection, 1);
  column->addLayout(server);
  auto* test = new QHBoxLayout;
  test->addSpacing(24);
  test->addWidget(btnTestConnection);
  test->addStretch();
  column->addLayout(test);
  column->addWidget(lblPassword);
  column->addWidget(lblEnvironment);
  column->addStretch();

  connect(rdoLocal, &QRadioButton::toggled, this, [this] { UpdateControls(); });
  connect(rdoServer, &QRadioButton::toggled, this, [this] { UpdateControls(); });
  connect(btnTestConnection, &QPushButton::clicked, this, &TArchivePage::TestConnectionClick);
  Load();
}

void TArchivePage::Load() {
  loaded_ = ReadArchiveChoice(main_.State().Settings);
  lblLocalPath->setText(QString::fromStdString(DefaultArchivePath()));
  txtConnection->setText(QString::fromStdString(loaded_));
  (loaded_.empty() ? rdoLocal : rdoServer)->setChecked(true);
  const char* env = std::getenv("SONAVEL_ARCHIVE");
  lblEnvironment->setText(env && *env ? Tr("SONAVEL_ARCHIVE ist gesetzt und gilt vor dieser Einstellung: %1")
                                            .arg(QString::fromStdString(ConnectionForDisplay(env)))
                                      : QString());
  lblEnvironment->setVisible(env && *env);
  UpdateControls();
}

void TArchivePage::UpdateControls() {
  const bool server = rdoServer->isChecked();
  txtConnection->setEnabled(server);
  lblConnection->setEnabled(server);
  btnTestConnection->setEnabled(server);
}

bool TArchivePage::Apply() {
  const std::string choice = rdoServer->isChecked() ? txtConnection->text().trimmed().toStdString() : "";
  if (choice == loaded_) return true;
  Session& s = main_.GetSession();
  return s.Attempt([&] { WriteArchiveChoice(main_.State().Settings, choice); }, MessageIcon::Warning);
}

void TArchivePage::TestConnectionClick() {
  Session& s = main_.GetSession();
  const std::string connection = txtConnection->text().trimmed().toStdString();
  if (ConnectionHasPassword(connection)) {
    s.HostRef.MessageBox(PasswordNotInSettingsText, "", MessageIcon::Warning, ButtonOk);
    return;
  }
  const bool ok = s.Attempt(
      [&] {
        if (!ParseArchiveLocation(connection).IsServer())
          throw SonavelError("Keine Verbindungsangabe für einen PostgreSQL-Server: " + connection);
        PostgresConnection::Open(connection);
      },
      MessageIcon::Warning);
  if (ok) s.HostRef.MessageBox(Tr("Der Archivserver antwortet.").toStdString(), "", MessageIcon::Information, ButtonOk);
}

}  // namespace sonavel
