#include "app/core_texts.h"

#include <QtGlobal>

namespace sonavel {

// Each text is written exactly as the core puts it together, spaces, quotes and line breaks
// included: TrText looks it up byte for byte. scripts/translations --check finds a German
// literal of the core that none of them holds.

const std::vector<const char*>& CoreTextPatterns() {
  static const std::vector<const char*> patterns = {
      // --- the output watch: what changed in the playback chain ---------------------------------
      QT_TRANSLATE_NOOP("Sonavel", "Die Lautstärke des Ausgabegeräts „%1“ wurde von %2 auf %3 geändert."),
      QT_TRANSLATE_NOOP("Sonavel",
                        "Die Lautstärke des Wiedergabestroms von Sonavel wurde von %1 auf %2 geändert."),
      QT_TRANSLATE_NOOP("Sonavel", "Das Ausgabegerät „%1“ wurde stummgeschaltet."),
      QT_TRANSLATE_NOOP("Sonavel", "Die Stummschaltung des Ausgabegeräts „%1“ wurde aufgehoben."),
      QT_TRANSLATE_NOOP("Sonavel",
                        "Beim Ausgabegerät „%1“ wurde der Anschluss von „%2“ auf „%3“ gewechselt."),
      QT_TRANSLATE_NOOP("Sonavel",
                        "Der Wiedergabestrom von Sonavel wurde vom Ausgabegerät „%1“ auf „%2“ verlegt."),
      QT_TRANSLATE_NOOP("Sonavel",
                        "Die Standardausgabe des Audioservers wurde von „%1“ auf „%2“ umgestellt."),
      QT_TRANSLATE_NOOP("Sonavel", "Das Ausgabegerät „%1“ ist nicht mehr vorhanden."),
      // The check before a tone plays.
      QT_TRANSLATE_NOOP(
          "Sonavel",
          "Das Ausgabegerät „%1“ ist stummgeschaltet; es wäre nichts zu hören. Bitte heben Sie die "
          "Stummschaltung auf und versuchen Sie es dann noch einmal."),
      QT_TRANSLATE_NOOP(
          "Sonavel",
          "Das Ausgabegerät „%1“ ist über Bluetooth verbunden. Bei Bluetooth sind Latenz und Pegel "
          "nicht reproduzierbar; Hörtest und Kalibrierung können damit falsche Werte ergeben. Verwenden "
          "Sie möglichst einen Kopfhörer mit Kabel.\n\nMit OK fahren Sie trotzdem fort."),

      // --- the drivers' errors -----------------------------------------------------------------
      QT_TRANSLATE_NOOP("Sonavel", "Das Ausgabegerät \"%1\" lässt sich nicht öffnen: %2"),
      QT_TRANSLATE_NOOP("Sonavel", "Das Ausgabegerät \"%1\" nimmt 44100 Hz, 16 Bit, Stereo nicht an: %2"),
      QT_TRANSLATE_NOOP("Sonavel", "Das Ausgabegerät ist ausgefallen: %1"),
      QT_TRANSLATE_NOOP("Sonavel", "Das Ausgabegerät lässt sich nicht öffnen: %1"),
      QT_TRANSLATE_NOOP("Sonavel", "Kein Audioserver erreichbar: %1"),
      QT_TRANSLATE_NOOP("Sonavel",
                        "%1\nEs kann kein Ton gespielt werden. Bitte prüfen Sie die Tonausgabe des Desktops "
                        "und versuchen Sie es dann noch einmal."),
      QT_TRANSLATE_NOOP("Sonavel",
                        "Der Wiedergabestrom von Sonavel wurde vom Ausgabegerät „%1“ getrennt und spielt auf "
                        "keinem Ausgabegerät mehr."),
      QT_TRANSLATE_NOOP("Sonavel",
                        "Der Wiedergabestrom von Sonavel wurde vom Ausgabegerät „%1“ auf ein unbekanntes "
                        "Ausgabegerät verlegt."),
      QT_TRANSLATE_NOOP("Sonavel",
                        "Der Wiedergabestrom von Sonavel steht beim Audioserver auf %1 und lässt sich nicht auf "
                        "100 % stellen; der Ton käme nicht mit dem kalibrierten Pegel. Bitte stellen Sie Sonavel "
                        "in der Lautstärkeregelung des Desktops auf 100 %."),
      QT_TRANSLATE_NOOP("Sonavel", "Der Audioserver nennt die Lautstärke des Wiedergabestroms nicht: %1"),
      QT_TRANSLATE_NOOP("Sonavel", "Der Audioserver liefert keine Ausgabegeräte: %1"),
      QT_TRANSLATE_NOOP("Sonavel", "Der Audioserver legt keinen Wiedergabestrom an: %1"),
      QT_TRANSLATE_NOOP("Sonavel", "Der Wiedergabestrom lässt sich nicht verbinden: %1"),
      QT_TRANSLATE_NOOP("Sonavel", "SONAVEL_AUDIO muss pulse, alsa oder sim sein, nicht \"%1\""),
      // A simulated sound card of one's own (SONAVEL_MIXER_FIXTURE) that cannot be read.
      QT_TRANSLATE_NOOP("Sonavel", "Mixer-Fixture, Zeile %1: %2"),
      QT_TRANSLATE_NOOP("Sonavel", "Zahl erwartet: \"%1\""),
      QT_TRANSLATE_NOOP("Sonavel", "unbekannter Leitungstyp \"%1\""),
      QT_TRANSLATE_NOOP("Sonavel", "unbekannter Reglertyp \"%1\""),
      QT_TRANSLATE_NOOP("Sonavel", "unbekanntes Wort \"%1\""),
      QT_TRANSLATE_NOOP("Sonavel", "Version MAJOR.MINOR erwartet: \"%1\""),
      QT_TRANSLATE_NOOP("Sonavel", "unbekannte Anweisung \"%1\""),

      // --- the hearing test ----------------------------------------------------------------------
      QT_TRANSLATE_NOOP("Sonavel", "Fehler bei der Tonausgabe: %1\nTestprozedur unterbrochen!"),
      // A change of the playback chain ends the run: the watch's sentence comes first.
      QT_TRANSLATE_NOOP("Sonavel",
                        "%1\nDie laufende Messung ist damit ungültig.\nTestprozedur unterbrochen!"),
      QT_TRANSLATE_NOOP(
          "Sonavel",
          "Ungültiger Testparameter \"%1\": \"%2\" %3. Bitte korrigieren Sie die Einstellungen; der "
          "Test wurde nicht gestartet."),
      QT_TRANSLATE_NOOP("Sonavel", "liegt nicht zwischen %1 und %2 Sekunden"),
      QT_TRANSLATE_NOOP("Sonavel", "liegt nicht zwischen %1 und %2"),
      // The test window's title.
      QT_TRANSLATE_NOOP("Sonavel", "Audiogramm - Probelauf linkes Ohr bei %1 Hz "),
      QT_TRANSLATE_NOOP("Sonavel", "Audiogramm - Hörtest linkes Ohr bei %1 Hz "),
      QT_TRANSLATE_NOOP("Sonavel", "Audiogramm - Hörtest rechtes Ohr bei %1 Hz "),

      // --- calibration ---------------------------------------------------------------------------
      QT_TRANSLATE_NOOP("Sonavel", "Kalibrierung per Gehör- %1"),
      QT_TRANSLATE_NOOP("Sonavel", "Linkes Ohr %1 Hz"),
      QT_TRANSLATE_NOOP("Sonavel", "Rechtes Ohr %1 Hz"),
      QT_TRANSLATE_NOOP(
          "Sonavel",
          "„%1“ ist keine ganze Zahl. Bitte geben Sie die bekannte Hörschwelle als ganze Zahl in dB "
          "ein."),
      QT_TRANSLATE_NOOP("Sonavel", "Der Testton lässt sich nicht abspielen: %1"),
      QT_TRANSLATE_NOOP("Sonavel", "Aktive Soundkarte: %1"),

      // --- the devices by name ------------------------------------------------------------------
      QT_TRANSLATE_NOOP("Sonavel",
                        "Das gewählte Audioausgabegerät „%1“ ist nicht vorhanden. Bitte schließen Sie es an oder "
                        "wählen Sie in den Einstellungen (Hardware) ein anderes. Es wird nichts abgespielt."),
      QT_TRANSLATE_NOOP("Sonavel",
                        "Die Kalibrierung wurde mit „%1“ erstellt, der Test würde auf „%2“ laufen. Ihre Pegel "
                        "gelten nur für die Soundkarte, mit der sie erstellt wurde: wählen Sie diese in den "
                        "Einstellungen (Hardware) oder kalibrieren Sie neu. Trotzdem testen?"),
      // The system's words for a stored mixer device that is gone, and below them its name.
      QT_TRANSLATE_NOOP("Sonavel", "Previously used Sound Device no longer present. Please select new Device!\n%1"),
      QT_TRANSLATE_NOOP("Sonavel", "Der gespeicherte Lautstärketreiber „%1“ ist nicht vorhanden."),

      // --- files and the comparison ---------------------------------------------------------------
      QT_TRANSLATE_NOOP("Sonavel",
                        "Die Datei „%1“ ist das Audiogramm von „%2“, nicht von „%3“. Trotzdem vergleichen?"),
      // The reason below the save error is often one of the texts here.
      QT_TRANSLATE_NOOP("Sonavel", "There was an error trying to save\n%1"),

      // --- results: the results window and the report ------------------------------------------
      QT_TRANSLATE_NOOP("Sonavel", "Hörkategorie: %1"),
      QT_TRANSLATE_NOOP("Sonavel", "Testwiederholung emfohlen für die Frequenzen: %1"),
      QT_TRANSLATE_NOOP(
          "Sonavel",
          "Die Hörschwelle der Wiederholungsmessung bei 1kHz weicht von der ersten Messung um %1dB ab."),
      QT_TRANSLATE_NOOP("Sonavel", "Testdatum: %1 Uhrzeit: %2."),
      QT_TRANSLATE_NOOP("Sonavel", "PTA4 (0,5/1/2/4 kHz): rechts %1, links %2"),
      QT_TRANSLATE_NOOP("Sonavel", "WHO-Grad (besseres Ohr, %1): %2"),
      QT_TRANSLATE_NOOP("Sonavel", "Vergleich mit dem Test vom %1 (Änderung in dB, + = schlechter):"),
      QT_TRANSLATE_NOOP("Sonavel",
                        "Standard-Schwellenverschiebung (Mittel 2/3/4 kHz ab +10 dB): rechts %1, links %2"),
      QT_TRANSLATE_NOOP("Sonavel", "Änderung um 15 dB oder mehr: %1"),
      QT_TRANSLATE_NOOP("Sonavel", "Test vom %1 um %2"),
      QT_TRANSLATE_NOOP("Sonavel", "Gemessen mit der Kalibrierung nach Gehör vom %1"),
      QT_TRANSLATE_NOOP("Sonavel", "Jetzt geladen: Kalibrierung nach Gehör vom %1"),
      QT_TRANSLATE_NOOP("Sonavel", "Soundkarte: %1; Kopfhörer: %2; kalibriert von: %3"),
      QT_TRANSLATE_NOOP("Sonavel", "Erstellt mit Sonavel am %1 um %2"),
      // The reliability of the answers: the verdict with its reasons, the cross-hearing marks.
      QT_TRANSLATE_NOOP("Sonavel", "Zuverlässigkeit der Antworten: %1 (%2)"),
      QT_TRANSLATE_NOOP("Sonavel", "Zuverlässigkeit der Antworten: %1"),
      QT_TRANSLATE_NOOP("Sonavel", "%1 von %2 Kontrolldarbietungen beantwortet"),
      QT_TRANSLATE_NOOP("Sonavel", "%1 % der Antworten widersprechen den Hörschwellen"),
      QT_TRANSLATE_NOOP("Sonavel", "Taster bei %1 von %2 Darbietungen schon vor dem Ton gedrückt"),
      QT_TRANSLATE_NOOP("Sonavel", "%1 von %2 Antworten schneller als %3 ms"),
      QT_TRANSLATE_NOOP("Sonavel", "Antwortzeiten streuen um %1 ms"),
      QT_TRANSLATE_NOOP("Sonavel", "Wiederholung bei 1 kHz weicht um %1 dB ab"),
      QT_TRANSLATE_NOOP("Sonavel", "Umkehrpunkte streuen bei %1 von %2 Ergebnissen über %3 dB"),
      QT_TRANSLATE_NOOP("Sonavel", "%1 von %2 Hörschwellen unter %3 dB HL"),
      QT_TRANSLATE_NOOP("Sonavel", "Überhören möglich bei %1 von %2 Frequenzen"),
      QT_TRANSLATE_NOOP("Sonavel", "Überhören möglich – Vertäubung nötig: %1"),
      QT_TRANSLATE_NOOP(
          "Sonavel",
          "Die Antworten dieses Tests sind unzuverlässig: %1.\nDie gemessenen Hörschwellen können deutlich "
          "von den wahren abweichen. Bitte erklären Sie der Testperson die Aufgabe noch einmal und "
          "wiederholen Sie den Test."),

      // --- the program's own messages that reach a box as built text ------------------------------
      // A file that cannot be written: its name, and below it the reason (the system's text).
      QT_TRANSLATE_NOOP("Sonavel", "Die Datei \"%1\" kann nicht geschrieben werden.\n%2"),
      QT_TRANSLATE_NOOP("Sonavel", "Der Drucker \"%1\" kann den Druckauftrag nicht annehmen."),
      QT_TRANSLATE_NOOP("Sonavel", "Die Datei „%1“ gibt es bereits. Soll der Ausdruck sie ersetzen?"),
      QT_TRANSLATE_NOOP("Sonavel", "\"%1\" konnte nicht gestartet werden."),
      QT_TRANSLATE_NOOP("Sonavel", "Das Verzeichnis \"%1\" kann nicht geöffnet werden."),
      QT_TRANSLATE_NOOP("Sonavel", "Die Demonstration kann ihre Datei %1 nicht schreiben."),
      QT_TRANSLATE_NOOP("Sonavel", "--demo: %1 erwartet eine Zahl, nicht \"%2\""),
      QT_TRANSLATE_NOOP("Sonavel", "--demo: %1 erwartet 11 Hörschwellen, durch Kommas getrennt"),
      QT_TRANSLATE_NOOP("Sonavel", "--demo: %1 muss zwischen 0 und 1 liegen"),
      QT_TRANSLATE_NOOP("Sonavel", "--demo: %1 braucht einen Wert"),
      QT_TRANSLATE_NOOP("Sonavel", "--demo: unbekannte Option %1"),

      // A failed settings load: the system's words, and below them what was kept.
      QT_TRANSLATE_NOOP("Sonavel", "Fehler beim Lesen der Registry! Benutze Standardwerte.\n%1"),
      QT_TRANSLATE_NOOP(
          "Sonavel",
          "Der Wert „%1“ fehlt oder hat einen anderen Typ. Die Einstellungen vor ihm sind gelesen, ab ihm "
          "bleiben sie, wie sie waren; die Farben und die Geräteauswahl haben in jedem Fall ihre "
          "Standardwerte."),
      QT_TRANSLATE_NOOP(
          "Sonavel",
          "Der Wert „%1“ fehlt oder hat einen anderen Typ. Keine Einstellung wurde gelesen; alle bleiben, "
          "wie sie waren, nur die Farben und die Geräteauswahl haben ihre Standardwerte."),

      // --- the most general ones last: they match many texts -------------------------------------
      // A device of the lists: its name (the server's default output has one of the core's).
      QT_TRANSLATE_NOOP("Sonavel", "%1 Driver Version %2"),
      QT_TRANSLATE_NOOP("Sonavel", "%1 dB HL"),
      QT_TRANSLATE_NOOP("Sonavel", "Rechts: %1"),
      QT_TRANSLATE_NOOP("Sonavel", "Links: %1"),
      QT_TRANSLATE_NOOP("Sonavel", "ja (%1)"),
      QT_TRANSLATE_NOOP("Sonavel", "nein (%1)"),
      // Reasons joined into one line.
      QT_TRANSLATE_NOOP("Sonavel", "%1; %2"),
  };
  return patterns;
}

const std::vector<const char*>& CoreWholeTexts() {
  static const std::vector<const char*> texts = {
      // --- the output watch ----------------------------------------------------------------------
      QT_TRANSLATE_NOOP("Sonavel", "Die Verbindung zum Audioserver ist abgebrochen."),
      QT_TRANSLATE_NOOP(
          "Sonavel",
          "Der Audioserver nennt das Ausgabegerät der Tonausgabe nicht; die Tonausgabe lässt sich "
          "nicht überwachen."),
      QT_TRANSLATE_NOOP(
          "Sonavel", "Der Audioserver meldet keine Änderungen; die Tonausgabe lässt sich nicht überwachen."),
      QT_TRANSLATE_NOOP("Sonavel",
                        "Der Audioserver antwortet nicht; die Tonausgabe lässt sich nicht überwachen."),
      QT_TRANSLATE_NOOP("Sonavel", "Der Wiedergabestrom von Sonavel wurde stummgeschaltet."),
      QT_TRANSLATE_NOOP("Sonavel", "Die Stummschaltung des Wiedergabestroms von Sonavel wurde aufgehoben."),
      QT_TRANSLATE_NOOP("Sonavel",
                        "Der Wiedergabestrom von Sonavel ist beim Audioserver stummgeschaltet, und die "
                        "Stummschaltung lässt sich nicht aufheben; es wäre nichts zu hören. Bitte heben Sie "
                        "die Stummschaltung von Sonavel in der Lautstärkeregelung des Desktops auf."),
      // An output without a port, a server without a default output.
      QT_TRANSLATE_NOOP("Sonavel", "keiner"),
      QT_TRANSLATE_NOOP("Sonavel", "keine"),

      // --- the wave output's results and the drivers' errors -----------------------------------------
      QT_TRANSLATE_NOOP("Sonavel", "Das Audioausgabegerät ist nicht vorhanden."),
      QT_TRANSLATE_NOOP("Sonavel", "Das Audioausgabegerät wird bereits verwendet."),
      QT_TRANSLATE_NOOP("Sonavel", "Kein Audioausgabegerät geöffnet."),
      QT_TRANSLATE_NOOP("Sonavel", "Kein Audiosystem antwortet."),
      QT_TRANSLATE_NOOP("Sonavel", "Zu wenig Speicher für die Audioausgabe."),
      QT_TRANSLATE_NOOP("Sonavel",
                        "Das Audioausgabegerät unterstützt das Format 44100 Hz, 16 Bit, Stereo nicht."),
      QT_TRANSLATE_NOOP("Sonavel", "Das Audioausgabegerät spielt noch."),
      QT_TRANSLATE_NOOP("Sonavel", "Das Audioausgabegerät meldet einen Fehler."),
      QT_TRANSLATE_NOOP("Sonavel", "Die Wiedergabe kommt nicht voran: das Ausgabegerät spielt nicht ab."),
      QT_TRANSLATE_NOOP("Sonavel", "Der Audioserver-Client lässt sich nicht anlegen."),
      QT_TRANSLATE_NOOP("Sonavel", "Der Audioserver-Client lässt sich nicht starten."),
      QT_TRANSLATE_NOOP("Sonavel", "Der Audioserver antwortet nicht."),
      QT_TRANSLATE_NOOP("Sonavel", "Die Verbindung zum Audioserver ist während der Wiedergabe abgebrochen."),
      QT_TRANSLATE_NOOP("Sonavel", "Die Wiedergabe kommt nicht voran: der Audioserver spielt nicht ab."),
      QT_TRANSLATE_NOOP("Sonavel", "Standardausgabe des Audioservers"),
      QT_TRANSLATE_NOOP("Sonavel", "Das simulierte Ausgabegerät ist bereits geöffnet."),
      QT_TRANSLATE_NOOP("Sonavel", "Das simulierte Ausgabegerät lässt sich nicht öffnen."),
      QT_TRANSLATE_NOOP("Sonavel", "Das simulierte Ausgabegerät nimmt den Puffer nicht an."),
      QT_TRANSLATE_NOOP("Sonavel", "Das simulierte Ausgabegerät ist während der Wiedergabe ausgefallen."),
      QT_TRANSLATE_NOOP("Sonavel", "Anführungszeichen fehlt"),
      QT_TRANSLATE_NOOP("Sonavel", "unerwartetes Zeilenende"),
      QT_TRANSLATE_NOOP("Sonavel", "Text in Anführungszeichen erwartet"),
      QT_TRANSLATE_NOOP("Sonavel", "destination ohne device"),
      QT_TRANSLATE_NOOP("Sonavel", "source ohne destination"),
      QT_TRANSLATE_NOOP("Sonavel", "control ohne Leitung"),
      // The mixer device that cannot be opened: the text and the caption of its box.
      QT_TRANSLATE_NOOP("Sonavel", "Mixereigenschaften konnten nicht ermittelt werden "),
      QT_TRANSLATE_NOOP("Sonavel", "Soundkarten Treiber Problem"),

      // --- the hearing test ----------------------------------------------------------------------
      QT_TRANSLATE_NOOP("Sonavel",
                        "Bitte bereiten Sie die Testperson vor und starten die Übungsphase mit OK"),
      QT_TRANSLATE_NOOP(
          "Sonavel",
          "Bitte bereiten Sie die Testperson vor und starten den Test mit OK. Falls Sie sich selbst "
          "testen, drücken Sie bitte jetzt den Reaktionstaster. Beim Loslassen startet der eigentliche "
          "Test sofort."),
      QT_TRANSLATE_NOOP("Sonavel", "Testprozedur unterbrochen!"),
      QT_TRANSLATE_NOOP(
          "Sonavel",
          "Der Reaktionstaster war während mehrerer Töne und Pausen ununterbrochen gedrückt: Er klemmt "
          "oder wird festgehalten (die STRG-Taste etwa durch einen Gegenstand auf der Tastatur). So "
          "gemessene Hörschwellen wären wertlos; was dieser Test gemessen hat, ist verworfen. Bitte "
          "prüfen Sie den Reaktionstaster und starten Sie den Test neu.\nTestprozedur unterbrochen!"),
      QT_TRANSLATE_NOOP("Sonavel",
                        "Der Ton wurde mehrmals hintereinander auf dem Weg zum Kopfhörer unterbrochen (die "
                        "Tonausgabe lief leer)."),
      QT_TRANSLATE_NOOP(
          "Sonavel",
          "Das Audiometer muß zunächst kalibriert werden. Möchten Sie detailierte Informationen zur "
          "Kalibrierung?"),
      QT_TRANSLATE_NOOP("Sonavel", "Soll eine Bedienungsanleitung für die Testperson angezeigt werden?"),
      QT_TRANSLATE_NOOP("Sonavel", "Abbrechen"),
      QT_TRANSLATE_NOOP("Sonavel", "Audiogramm - Testwiederholung bei 1000 Hz "),
      // The test parameters as a refusal names them, and its reasons.
      QT_TRANSLATE_NOOP("Sonavel", "Signaldauer"),
      QT_TRANSLATE_NOOP("Sonavel", "Lückendauer"),
      QT_TRANSLATE_NOOP("Sonavel", "Pegelschritt"),
      QT_TRANSLATE_NOOP("Sonavel", "Anfangspegel"),
      QT_TRANSLATE_NOOP("Sonavel", "Testdauer pro Frequenz"),
      QT_TRANSLATE_NOOP("Sonavel", "Richtungswechsel"),
      QT_TRANSLATE_NOOP("Sonavel", "ist keine ganze Zahl"),
      QT_TRANSLATE_NOOP("Sonavel", "ist keine Zahl"),

      // --- calibration ---------------------------------------------------------------------------
      QT_TRANSLATE_NOOP(
          "Sonavel",
          "Vor der Kalibrierung des Audiometers sollte die Kompatibilität der Soundkarte geprüft "
          "werden.\nMöchten sie diesen Test jetzt durchführen?"),
      QT_TRANSLATE_NOOP(
          "Sonavel",
          "Haben Sie ein Audiogramm von einem aktuallen Hörtest (z.B. von einem Hörtest bei einem "
          "Ohrenarzt), den Sie als Referenz benutzen können? Ist dies nicht der Fall, ist es zu "
          "empfehlen das gesunde Gehör einer jungen Person als Referenz zu verwenden."),
      QT_TRANSLATE_NOOP(
          "Sonavel",
          "Eine Hörschwelle über 70 dB lässt sich nicht abspielen: der Ton läge über dem Höchstpegel "
          "der Soundkarte und würde verzerrt. Bitte geben Sie höchstens 70 dB ein."),
      QT_TRANSLATE_NOOP(
          "Sonavel",
          "Je nach Hardware kann dieser Test sehr laute Töne im Kopfhörer erzeugen.\nBITTE NEHMEN SIE "
          "DEN KOPFHÖRER AB, wenn sie den Testton einschalten, und setzen Sie ihn DANN wieder auf und "
          "erhöhen falls nötig langsam den Pegel."),
      QT_TRANSLATE_NOOP("Sonavel",
                        "Die Soundkarte hat diesen Regler nicht; der Schieberegler bleibt ohne Wirkung."),
      QT_TRANSLATE_NOOP("Sonavel",
                        "Der Treiber hat diesen Regler abgeschaltet; der Schieberegler bleibt ohne Wirkung."),
      QT_TRANSLATE_NOOP(
          "Sonavel",
          "Die Soundkarte meldet für diesen Regler keine Stufen; der Schieberegler bleibt ohne Wirkung."),
      QT_TRANSLATE_NOOP("Sonavel", "(nicht verfügbar)"),
      QT_TRANSLATE_NOOP("Sonavel", "Ein"),
      QT_TRANSLATE_NOOP("Sonavel", "Aus"),
      QT_TRANSLATE_NOOP("Sonavel", "<- Zurück"),
      QT_TRANSLATE_NOOP("Sonavel", "Kalibrierung abbrechen"),
      QT_TRANSLATE_NOOP("Sonavel", "Zurück zur vorherigen Frequenz"),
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

      // --- start-up and the settings ----------------------------------------------------------------
      QT_TRANSLATE_NOOP("Sonavel", "Keine Audiokarte gefunden! Test und Kalibrierung nicht verfügbar"),
      QT_TRANSLATE_NOOP("Sonavel", "Fehler beim Lesen der Registry! Benutze Standardwerte."),
      QT_TRANSLATE_NOOP(
          "Sonavel",
          "Der Schlüssel fehlt oder lässt sich nicht lesen. Keine Einstellung wurde gelesen; alle bleiben, "
          "wie sie waren, nur die Farben und die Geräteauswahl haben ihre Standardwerte."),
      QT_TRANSLATE_NOOP(
          "Sonavel",
          "Dies ist das erste Mal, dass Sie dieses Programm starten. Möchten Sie eine kurze Einführung "
          "lesen?"),
      QT_TRANSLATE_NOOP(
          "Sonavel",
          "Da Sie das Programm zum ersten mal starten, überprüfen und bestätigen Sie bitte auch die "
          "Einstellungen für Soundkarte und Joystick."),
      QT_TRANSLATE_NOOP("Sonavel", "Diese Meldung nicht wieder anzeigen."),
      QT_TRANSLATE_NOOP(
          "Sonavel",
          "Es ist kein Programm für die Audio-Einstellungen installiert. Bitte installieren Sie "
          "pavucontrol (Paket \"pavucontrol\")."),
      QT_TRANSLATE_NOOP(
          "Sonavel",
          "Es ist kein Programm für die Joystick-Einstellungen installiert. Bitte installieren Sie "
          "jstest-gtk (Paket \"jstest-gtk\")."),
      QT_TRANSLATE_NOOP("Sonavel", "Keine Datei ausgewählt"),
      // The chart colours' list.
      QT_TRANSLATE_NOOP("Sonavel", "Audiogramm Pegelverlauf Links"),
      QT_TRANSLATE_NOOP("Sonavel", "Audiogramm Pegelverlauf Rechts"),
      QT_TRANSLATE_NOOP("Sonavel", "Audiogramm Achsen & Gitter"),
      QT_TRANSLATE_NOOP("Sonavel", "Hintergrund Audiogramm"),
      QT_TRANSLATE_NOOP("Sonavel", "Hintergrund Programm"),
      QT_TRANSLATE_NOOP("Sonavel", "Audiogramm Hörschwelle Links"),
      QT_TRANSLATE_NOOP("Sonavel", "Audiogramm Hörschwelle Rechts"),

      // --- files and the comparison ---------------------------------------------------------------
      QT_TRANSLATE_NOOP("Sonavel", "Vergleichen"),
      // Why a PDF was not written although the file could be.
      QT_TRANSLATE_NOOP("Sonavel", "Die PDF-Ausgabe ist unvollständig."),
      QT_TRANSLATE_NOOP("Sonavel", "Die PDF-Ausgabe lässt sich nicht beginnen."),

      // --- results -------------------------------------------------------------------------------
      QT_TRANSLATE_NOOP("Sonavel", "Hörkategorie kann nicht berechnet werden."),
      QT_TRANSLATE_NOOP("Sonavel", "Alle Ergebnisse liegen innerhalb der Toleranzgrenzen für Genauigkeit."),
      QT_TRANSLATE_NOOP("Sonavel", "WHO-Grad: nicht bestimmbar (PTA4 beider Ohren fehlt)"),
      QT_TRANSLATE_NOOP("Sonavel", "WHO-Grad: nicht bestimmbar (PTA4 links fehlt)"),
      QT_TRANSLATE_NOOP("Sonavel", "WHO-Grad: nicht bestimmbar (PTA4 rechts fehlt)"),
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
      QT_TRANSLATE_NOOP("Sonavel", "gut"),
      QT_TRANSLATE_NOOP("Sonavel", "fraglich"),
      QT_TRANSLATE_NOOP("Sonavel", "unzuverlässig"),
      QT_TRANSLATE_NOOP("Sonavel",
                        "Keine Einordnung der Zuverlässigkeit: Zu einem Audiogramm aus einer Datei ist kein "
                        "Testablauf aufgezeichnet."),

      // --- the report saved from the menu (its labels and its lines without parts) ---------------
      QT_TRANSLATE_NOOP("Sonavel", "Tonaudiogramm – Befundbericht"),
      QT_TRANSLATE_NOOP("Sonavel", "Name"),
      QT_TRANSLATE_NOOP("Sonavel", "Geburtsdatum"),
      QT_TRANSLATE_NOOP("Sonavel", "Referenznummer"),
      QT_TRANSLATE_NOOP("Sonavel", "Einrichtung"),
      QT_TRANSLATE_NOOP("Sonavel", "Bemerkung"),
      QT_TRANSLATE_NOOP("Sonavel", "Kein Testergebnis"),
      QT_TRANSLATE_NOOP("Sonavel", "Gemessen ganz oder teilweise mit einer früher geladenen Kalibrierung."),
      QT_TRANSLATE_NOOP("Sonavel",
                        "Die Audiogrammdatei hält nicht fest, mit welcher Kalibrierung gemessen wurde."),
      QT_TRANSLATE_NOOP(
          "Sonavel",
          "O rechtes Ohr (rot), X linkes Ohr (blau); ↓ keine Antwort bis 70 dB HL; * ungenaues Ergebnis"),
      QT_TRANSLATE_NOOP(
          "Sonavel",
          "O rechtes Ohr (rot), X linkes Ohr (blau); ↓ keine Antwort bis 70 dB HL; * ungenaues Ergebnis; "
          "grau: früherer Test"),
      QT_TRANSLATE_NOOP(
          "Sonavel",
          "O rechtes Ohr (rot), X linkes Ohr (blau); ↓ keine Antwort bis 70 dB HL; * ungenaues Ergebnis; "
          "offen (gestrichelt): Überhören möglich"),
      QT_TRANSLATE_NOOP(
          "Sonavel",
          "O rechtes Ohr (rot), X linkes Ohr (blau); ↓ keine Antwort bis 70 dB HL; * ungenaues Ergebnis; "
          "offen (gestrichelt): Überhören möglich; grau: früherer Test"),
      QT_TRANSLATE_NOOP("Sonavel", "Datum, Unterschrift der Untersucherin / des Untersuchers"),
      QT_TRANSLATE_NOOP("Sonavel", "Frequenz (Hz)"),
      QT_TRANSLATE_NOOP("Sonavel", "Hörpegel (dB HL)"),
      QT_TRANSLATE_NOOP("Sonavel", "Keine Hörschwellen gemessen."),
      QT_TRANSLATE_NOOP("Sonavel", "Rechts (dB HL)"),
      QT_TRANSLATE_NOOP("Sonavel", "Links (dB HL)"),
      QT_TRANSLATE_NOOP("Sonavel", "Änderung rechts"),
      QT_TRANSLATE_NOOP("Sonavel", "Änderung links"),

      // --- the archive ------------------------------------------------------------------------------
      // Two failures in one message come before one: the first part takes no line break.
      QT_TRANSLATE_NOOP("Sonavel", "%1\n%2 Der Test wurde nicht archiviert; speichern Sie ihn als Audiogrammdatei."),
      QT_TRANSLATE_NOOP("Sonavel", "%1 Der Test wurde nicht archiviert; speichern Sie ihn als Audiogrammdatei."),
      QT_TRANSLATE_NOOP("Sonavel",
                        "%1 Der Test ist auf diesem Rechner vorgemerkt und wird an den Archivserver gesendet, "
                        "sobald er wieder antwortet."),
      QT_TRANSLATE_NOOP("Sonavel", "%1 Tests werden gemessen, aber nicht archiviert."),
      QT_TRANSLATE_NOOP("Sonavel", "Das Archiv „%1“ ist beschädigt oder keine Archivdatei (%2). Die Datei bleibt, wie sie ist."),
      QT_TRANSLATE_NOOP("Sonavel", "Das Archiv „%1“ ist von einem anderen Programm gesperrt (%2)."),
      QT_TRANSLATE_NOOP("Sonavel", "Das Archiv „%1“ lehnt den Eintrag ab (%2)."),
      QT_TRANSLATE_NOOP("Sonavel", "Das Archiv „%1“ kann nicht benutzt werden (%2)."),
      QT_TRANSLATE_NOOP("Sonavel", "Der Archivserver %1 ist nicht erreichbar (%2)."),
      QT_TRANSLATE_NOOP("Sonavel", "Der Archivserver %1 lehnt ab: %2"),
      QT_TRANSLATE_NOOP("Sonavel", "libpq: kein Speicher"),
      QT_TRANSLATE_NOOP("Sonavel",
                        "Das Archiv %1 hat die Fassung %2, dieses Programm kennt nur Fassung %3. Bitte das "
                        "Programm aktualisieren."),
      QT_TRANSLATE_NOOP("Sonavel", "sqlite: nennt keine Archivdatei (sqlite:PFAD)"),
      QT_TRANSLATE_NOOP("Sonavel", "Kein Archiv: \"%1\" (erwartet sqlite:PFAD oder postgresql://…)"),
      QT_TRANSLATE_NOOP("Sonavel",
                        "Die Verbindungsangabe enthält ein Passwort. Sonavel speichert keine Passwörter in den "
                        "Einstellungen: Bitte das Passwort in ~/.pgpass, in der Datei von PGPASSFILE oder in einer "
                        "Dienstdatei (pg_service.conf) hinterlegen und hier weglassen."),
      QT_TRANSLATE_NOOP("Sonavel", "Keine Verbindungsangabe für einen PostgreSQL-Server: %1"),
      QT_TRANSLATE_NOOP("Sonavel", "Die Einstellungen können nicht gespeichert werden: kein Einstellungsschlüssel."),
      // The archive window's rows and the hearing-conservation lines.
      QT_TRANSLATE_NOOP("Sonavel", "%1 %2 · PTA4 L %3 / R %4 dB HL · %5"),
      QT_TRANSLATE_NOOP("Sonavel", "ohne Bewertung"),
      QT_TRANSLATE_NOOP("Sonavel", "gut"),
      QT_TRANSLATE_NOOP("Sonavel", "fraglich"),
      QT_TRANSLATE_NOOP("Sonavel", "unzuverlässig"),
      QT_TRANSLATE_NOOP("Sonavel", "Wiederholung"),
      QT_TRANSLATE_NOOP("Sonavel", "Datei"),
      QT_TRANSLATE_NOOP("Sonavel",
                        "%1: mittlere Verschiebung bei 2, 3 und 4 kHz %2 dB – Standardschwellenverschiebung (OSHA), "
                        "aufzeichnungspflichtig (Mittel %3 dB HL)"),
      QT_TRANSLATE_NOOP("Sonavel", "%1: mittlere Verschiebung bei 2, 3 und 4 kHz %2 dB – Standardschwellenverschiebung (OSHA)"),
      QT_TRANSLATE_NOOP("Sonavel", "%1: mittlere Verschiebung bei 2, 3 und 4 kHz %2 dB – keine Standardschwellenverschiebung"),
      QT_TRANSLATE_NOOP("Sonavel", "%1: Verschiebung bei 2, 3 und 4 kHz nicht bestimmbar"),
      QT_TRANSLATE_NOOP("Sonavel", "%1: NIOSH-Kriterium (15 dB oder mehr) bei %2 Hz"),
      QT_TRANSLATE_NOOP("Sonavel", "Mit Alterskorrektur nach OSHA Anhang F."),
      QT_TRANSLATE_NOOP("Sonavel", "Ohne Alterskorrektur."),

      // --- the program's own messages that reach a box as text ----------------------------------
      QT_TRANSLATE_NOOP("Sonavel", "Unbekannter Fehler"),
      QT_TRANSLATE_NOOP("Sonavel", "Der Druckauftrag konnte nicht abgeschlossen werden."),
      QT_TRANSLATE_NOOP("Sonavel", "--demo: --listener muss never, always oder thresholds sein"),
      QT_TRANSLATE_NOOP("Sonavel", "--demo: --slope muss größer als 0 sein"),
      QT_TRANSLATE_NOOP("Sonavel", "--demo: --seed erwartet eine ganze Zahl"),
      QT_TRANSLATE_NOOP("Sonavel", "--demo: --false-alarm und --lapse ergeben mehr als 1"),
  };
  return texts;
}

}  // namespace sonavel
