// Telling German from English in what the English interface shows: a text is German when it is a
// source of the catalogue whose English differs (a text that missed its translation), or when it
// has German letters or words (a text that never reached the catalogue).
#pragma once

#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QXmlStreamReader>
#include <map>
#include <set>
#include <string>

namespace sonavel::apptest {

// The catalogue as the program was built with it: German source -> English.
inline const std::map<QString, QString>& Catalogue() {
  static const std::map<QString, QString> catalogue = [] {
    std::map<QString, QString> out;
    QFile file(QStringLiteral(SONAVEL_SOURCE_DIR "/translations/sonavel_en.ts"));
    if (!file.open(QIODevice::ReadOnly)) return out;
    QXmlStreamReader xml(&file);
    QString source;
    while (!xml.atEnd()) {
      xml.readNext();
      if (!xml.isStartElement()) continue;
      if (xml.name() == QStringLiteral("source")) source = xml.readElementText();
      if (xml.name() == QStringLiteral("translation")) out[source] = xml.readElementText();
    }
    return out;
  }();
  return catalogue;
}

// Words that are German and not English, as they come in the program's texts.
inline const std::set<QString>& GermanWords() {
  static const std::set<QString> words = {
      "der",          "das",     "und",         "oder",     "nicht",      "ist",
      "sind",         "sie",     "ein",         "eine",     "einen",      "einer",
      "mit",          "von",     "auf",         "bei",      "zu",         "den",
      "dem",          "des",     "im",          "wird",     "werden",     "wurde",
      "kann",         "keine",   "kein",        "bitte",    "wenn",       "noch",
      "nur",          "auch",    "aber",        "sich",     "hier",       "wie",
      "aus",          "ohr",     "datei",       "wählen",   "nach",       "ihre",
      "ihr",          "diese",   "dieser",      "zum",      "zur",        "beim",
      "vom",          "neue",    "neuer",       "neuen",    "hilfe",      "ende",
      "links",        "rechts",  "linkes",      "rechtes",  "jahre",      "ja",
      "nein",         "drucken", "speichern",   "öffnen",   "schließen",  "einstellungen",
      "kalibrierung", "hörtest", "hörschwelle", "frequenz", "lautstärke", "soundkarte",
      "ergebnisse",   "über",    "abbrechen",   "zurück",   "weiter",     "fertig",
      "für",
  };
  return words;
}

// Why `text` is German, or empty when it is not.
inline std::string GermanIn(const QString& text) {
  const auto& catalogue = Catalogue();
  if (const auto it = catalogue.find(text); it != catalogue.end() && it->second != text)
    return "a catalogue text without its English: " + it->second.toStdString();
  static const QRegularExpression letters(QStringLiteral("[äöüÄÖÜß„]"));
  if (letters.match(text).hasMatch()) return "German letters";
  static const QRegularExpression word(QStringLiteral("[A-Za-zÄÖÜäöüß]+"));
  for (auto m = word.globalMatch(text); m.hasNext();) {
    const QString w = m.next().captured().toLower();
    if (GermanWords().count(w)) return "the German word " + w.toStdString();
  }
  return {};
}

}  // namespace sonavel::apptest
