#include "app/translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QTranslator>
#include <memory>
#include <vector>

#include "app/core_texts.h"

namespace sonavel {

namespace {

constexpr const char* Context = "Sonavel";

InterfaceLanguage current = InterfaceLanguage::German;

struct CompiledPattern {
  QRegularExpression match;
  const char* source;
};

const std::vector<CompiledPattern>& CompiledPatterns() {
  static const std::vector<CompiledPattern> compiled = [] {
    std::vector<CompiledPattern> out;
    for (const char* p : CoreTextPatterns()) {
      QString expression = QRegularExpression::escape(QString::fromUtf8(p));
      // escape() puts a backslash before "%": the placeholders, so escaped, take any text. Each
      // takes as little as it can, so that the last part (a device's or another text's message,
      // which may hold ": " or quotes of its own) keeps all that follows.
      expression.replace(QRegularExpression(QStringLiteral("\\\\?%(\\d)")), QStringLiteral("(.*?)"));
      out.push_back({QRegularExpression(QStringLiteral("\\A") + expression + QStringLiteral("\\z"),
                                        QRegularExpression::DotMatchesEverythingOption),
                     p});
    }
    return out;
  }();
  return compiled;
}

}  // namespace

InterfaceLanguage LanguageOfUi(const QStringList& uiLanguages) {
  if (!uiLanguages.isEmpty() && uiLanguages.front().startsWith(QStringLiteral("de"), Qt::CaseInsensitive))
    return InterfaceLanguage::German;
  return InterfaceLanguage::English;
}

InterfaceLanguage LanguageOf(const QByteArray& forced, const QStringList& uiLanguages) {
  if (forced == "de") return InterfaceLanguage::German;
  if (forced == "en") return InterfaceLanguage::English;
  return LanguageOfUi(uiLanguages);
}

InterfaceLanguage ChosenInterfaceLanguage() {
  return LanguageOf(qgetenv("SONAVEL_LANGUAGE"), QLocale::system().uiLanguages());
}

bool InstallInterfaceLanguage(QCoreApplication& app, InterfaceLanguage language) {
  current = InterfaceLanguage::German;
  const QLocale locale = language == InterfaceLanguage::English
                             ? QLocale(QLocale::English, QLocale::UnitedKingdom)
                             : QLocale(QLocale::German, QLocale::Germany);
  // Qt's own dialogs (open and save, printer) in the same language.
  static std::unique_ptr<QTranslator> qt;
  qt = std::make_unique<QTranslator>();
  if (qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
               QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    app.installTranslator(qt.get());
  // A translator that goes takes itself out of the application.
  static std::unique_ptr<QTranslator> own;
  own.reset();
  if (language == InterfaceLanguage::German) return true;
  own = std::make_unique<QTranslator>();
  if (!own->load(QStringLiteral(":/i18n/sonavel_en.qm"))) return false;
  app.installTranslator(own.get());
  current = language;
  return true;
}

InterfaceLanguage CurrentInterfaceLanguage() { return current; }

QString Tr(const char* german) { return QCoreApplication::translate(Context, german); }

QString TrText(const std::string& german) {
  const QString whole = QCoreApplication::translate(Context, german.c_str());
  const QString text = QString::fromStdString(german);
  if (current == InterfaceLanguage::German || whole != text) return whole;
  for (const CompiledPattern& p : CompiledPatterns()) {
    const QRegularExpressionMatch m = p.match.match(text);
    if (!m.hasMatch()) continue;
    QString out = QCoreApplication::translate(Context, p.source);
    for (int i = m.lastCapturedIndex(); i >= 1; --i)
      out.replace(QStringLiteral("%") + QString::number(i), TrText(m.captured(i).toStdString()));
    return out;
  }
  return text;
}

QString HelpLanguageFolder() {
  return current == InterfaceLanguage::English ? QStringLiteral("en") : QStringLiteral("de");
}

}  // namespace sonavel
