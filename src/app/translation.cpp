#include "app/translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QTranslator>
#include <memory>

namespace sonavel {

namespace {

constexpr const char* Context = "Sonavel";

InterfaceLanguage current = InterfaceLanguage::German;

// The core's texts with parts filled in, as patterns. Each is a source text of the catalogue.
const char* const Patterns[] = {
    QT_TRANSLATE_NOOP("Sonavel", "Hörkategorie: %1"),
    QT_TRANSLATE_NOOP("Sonavel", "Testwiederholung emfohlen für die Frequenzen: %1"),
    QT_TRANSLATE_NOOP(
        "Sonavel",
        "Die Hörschwelle der Wiederholungsmessung bei 1kHz weicht von der ersten Messung um %1dB ab."),
    QT_TRANSLATE_NOOP("Sonavel", "Testdatum: %1 Uhrzeit: %2."),
    QT_TRANSLATE_NOOP("Sonavel", "PTA4 (0,5/1/2/4 kHz): rechts %1, links %2"),
    QT_TRANSLATE_NOOP("Sonavel", "%1 dB HL"),
    QT_TRANSLATE_NOOP("Sonavel", "WHO-Grad (besseres Ohr, %1): %2"),
    QT_TRANSLATE_NOOP("Sonavel", "Vergleich mit dem Test vom %1 (Änderung in dB, + = schlechter):"),
    QT_TRANSLATE_NOOP("Sonavel", "Rechts: %1"),
    QT_TRANSLATE_NOOP("Sonavel", "Links: %1"),
    QT_TRANSLATE_NOOP("Sonavel",
                      "Standard-Schwellenverschiebung (Mittel 2/3/4 kHz ab +10 dB): rechts %1, links %2"),
    QT_TRANSLATE_NOOP("Sonavel", "ja (%1)"),
    QT_TRANSLATE_NOOP("Sonavel", "nein (%1)"),
    QT_TRANSLATE_NOOP("Sonavel", "Änderung um 15 dB oder mehr: %1"),
    QT_TRANSLATE_NOOP("Sonavel", "Kalibrierung per Gehör- %1"),
    QT_TRANSLATE_NOOP("Sonavel", "Linkes Ohr %1 Hz"),
    QT_TRANSLATE_NOOP("Sonavel", "Rechtes Ohr %1 Hz"),
};

// The core's whole texts that the translated windows show. Listed here so that the catalogue
// holds them; they are looked up as the core gives them.
[[maybe_unused]] const char* const CoreTexts[] = {
    QT_TRANSLATE_NOOP("Sonavel", "Hörkategorie kann nicht berechnet werden."),
    QT_TRANSLATE_NOOP("Sonavel", "Alle Ergebnisse liegen innerhalb der Toleranzgrenzen für Genauigkeit."),
    QT_TRANSLATE_NOOP("Sonavel", "WHO-Grad: nicht bestimmbar (PTA4 beider Ohren fehlt)"),
    QT_TRANSLATE_NOOP("Sonavel", "Seitendifferenz ab 15 dB: einseitige oder asymmetrische Hörminderung"),
    QT_TRANSLATE_NOOP("Sonavel", "Keine Frequenz änderte sich um 15 dB oder mehr."),
    QT_TRANSLATE_NOOP("Sonavel", "keine Frequenz in beiden Tests gemessen"),
    QT_TRANSLATE_NOOP("Sonavel", "nicht bestimmbar"),
    QT_TRANSLATE_NOOP("Sonavel", "links"),
    QT_TRANSLATE_NOOP("Sonavel", "rechts"),
    QT_TRANSLATE_NOOP("Sonavel", "keine Hörminderung"),
    QT_TRANSLATE_NOOP("Sonavel", "leichtgradig"),
    QT_TRANSLATE_NOOP("Sonavel", "mittelgradig"),
    QT_TRANSLATE_NOOP("Sonavel", "mittel- bis hochgradig"),
    QT_TRANSLATE_NOOP("Sonavel", "hochgradig"),
    QT_TRANSLATE_NOOP("Sonavel", "an Taubheit grenzend"),
    QT_TRANSLATE_NOOP("Sonavel", "vollständiger Hörverlust"),
    QT_TRANSLATE_NOOP("Sonavel", "Ein"),
    QT_TRANSLATE_NOOP("Sonavel", "Aus"),
    QT_TRANSLATE_NOOP("Sonavel", "Abbrechen"),
    QT_TRANSLATE_NOOP("Sonavel", "<- Zurück"),
    QT_TRANSLATE_NOOP("Sonavel", "Kalibrierung abbrechen"),
    QT_TRANSLATE_NOOP("Sonavel", "Zurück zur vorherigen Frequenz"),
    QT_TRANSLATE_NOOP("Sonavel", "Keine Datei ausgewählt"),
    QT_TRANSLATE_NOOP(
        "Sonavel",
        "Geben Sie Ihre bekannte Hörschwelle im gelben Feld ein, starten Sie den Tongenerator und "
        "stellen Sie die Lautstärke mit den Schiebereglers genau auf Ihre Hörschwelle zwischen hörbar "
        "und unhörbar ein. Der Gain-Faktor sollte dabei so niedrig wie möglich sein, um den "
        "Rauschabstand zu verbessern."),
    QT_TRANSLATE_NOOP(
        "Sonavel",
        " Starten Sie den Tongenerator und stellen Sie die Lautstärke mit den Schiebereglers genau auf "
        "Ihre Hörschwelle zwischen hörbar und unhörbar ein. Der Gain-Faktor sollte dabei so niedrig wie "
        "möglich sein, um den Rauschabstand zu verbessern."),
    QT_TRANSLATE_NOOP(
        "Sonavel",
        "Geben Sie Ihre bekannte Hörschwelle im gelben Feld ein, starten Sie den Tongenerator und "
        "stellen Sie die Lautstärke mit den Schiebereglers genau auf Ihre Hörschwelle zwischen hörbar "
        "und unhörbar ein."),
    QT_TRANSLATE_NOOP(
        "Sonavel",
        "Starten Sie den Tongenerator und stellen Sie die Lautstärke mit den Schiebereglers genau auf "
        "Ihre Hörschwelle zwischen hörbar und unhörbar ein."),
};

struct CompiledPattern {
  QRegularExpression match;
  const char* source;
};

const std::vector<CompiledPattern>& CompiledPatterns() {
  static const std::vector<CompiledPattern> compiled = [] {
    std::vector<CompiledPattern> out;
    for (const char* p : Patterns) {
      QString expression = QRegularExpression::escape(QString::fromUtf8(p));
      // escape() puts a backslash before "%": the placeholders, so escaped, take any text.
      expression.replace(QRegularExpression(QStringLiteral("\\\\?%(\\d)")), QStringLiteral("(.*)"));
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

InterfaceLanguage ChosenInterfaceLanguage() {
  const QByteArray forced = qgetenv("SONAVEL_LANGUAGE");
  if (forced == "de") return InterfaceLanguage::German;
  if (forced == "en") return InterfaceLanguage::English;
  return LanguageOfUi(QLocale::system().uiLanguages());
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
  if (language == InterfaceLanguage::German) return true;
  static std::unique_ptr<QTranslator> own;
  own = std::make_unique<QTranslator>();
  if (!own->load(QStringLiteral(":/i18n/sonavel_en.qm"))) return false;
  app.installTranslator(own.get());
  current = language;
  return true;
}

InterfaceLanguage CurrentInterfaceLanguage() { return current; }

QString Tr(const char* german) { return QCoreApplication::translate(Context, german); }

QString TrText(const std::string& german) {
  const QByteArray source = QByteArray::fromStdString(german);
  const QString whole = QCoreApplication::translate(Context, source.constData());
  if (current == InterfaceLanguage::German || whole != QString::fromUtf8(source)) return whole;
  const QString text = QString::fromUtf8(source);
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
