<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB" sourcelanguage="de_DE">
  <context>
    <name>Sonavel</name>
    <message>
      <source>Über dieses Programm</source>
      <translation>About This Program</translation>
    </message>
    <message>
      <source>Hörtest</source>
      <translation>Hearing Test</translation>
    </message>
    <message>
      <source>Hilfe</source>
      <translation>Help</translation>
    </message>
    <message>
      <source>Archiv auf diesem Rechner</source>
      <translation>Archive on this computer</translation>
    </message>
    <message>
      <source>Archivserver der Praxis (PostgreSQL)</source>
      <translation>The practice's archive server (PostgreSQL)</translation>
    </message>
    <message>
      <source>Verbindung:</source>
      <translation>Connection:</translation>
    </message>
    <message>
      <source>Verbindung prüfen</source>
      <translation>Test the connection</translation>
    </message>
    <message>
      <source>Das Passwort gehört nicht hierher: der Server findet es in ~/.pgpass, in der Datei von PGPASSFILE oder in einer Dienstdatei. Ist der Server nicht erreichbar, bleiben Tests auf diesem Rechner vorgemerkt und werden gesendet, sobald er wieder antwortet.</source>
      <translation>The password does not belong here: it is found in ~/.pgpass, in the file PGPASSFILE names or in a service file. While the server cannot be reached, tests wait on this computer and are sent as soon as it answers again.</translation>
    </message>
    <message>
      <source>SONAVEL_ARCHIVE ist gesetzt und gilt vor dieser Einstellung: %1</source>
      <translation>SONAVEL_ARCHIVE is set and takes precedence over this setting: %1</translation>
    </message>
    <message>
      <source>Der Archivserver antwortet.</source>
      <translation>The archive server answers.</translation>
    </message>
    <message>
      <source>Archiv</source>
      <translation>Archive</translation>
    </message>
    <message>
      <source>Suche (Name, Referenznummer, Geburtsdatum):</source>
      <translation>Search (name, reference number, date of birth):</translation>
    </message>
    <message>
      <source>Personen</source>
      <translation>Persons</translation>
    </message>
    <message>
      <source>Nachname</source>
      <translation>Last name</translation>
    </message>
    <message>
      <source>Vorname</source>
      <translation>First name</translation>
    </message>
    <message>
      <source>Geboren</source>
      <translation>Born</translation>
    </message>
    <message>
      <source>Referenznummer</source>
      <translation>Reference number</translation>
    </message>
    <message>
      <source>Tests</source>
      <translation>Tests</translation>
    </message>
    <message>
      <source>Tests der Person</source>
      <translation>The person's tests</translation>
    </message>
    <message>
      <source>Datum</source>
      <translation>Date</translation>
    </message>
    <message>
      <source>Uhrzeit</source>
      <translation>Time</translation>
    </message>
    <message>
      <source>PTA4 links</source>
      <translation>PTA4 left</translation>
    </message>
    <message>
      <source>PTA4 rechts</source>
      <translation>PTA4 right</translation>
    </message>
    <message>
      <source>WHO-Grad</source>
      <translation>WHO grade</translation>
    </message>
    <message>
      <source>Zuverlässigkeit</source>
      <translation>Reliability</translation>
    </message>
    <message>
      <source>Basis</source>
      <translation>Baseline</translation>
    </message>
    <message>
      <source>Herkunft</source>
      <translation>Origin</translation>
    </message>
    <message>
      <source>Geschlecht:</source>
      <translation>Sex:</translation>
    </message>
    <message>
      <source>nicht angegeben</source>
      <translation>not given</translation>
    </message>
    <message>
      <source>männlich</source>
      <translation>male</translation>
    </message>
    <message>
      <source>weiblich</source>
      <translation>female</translation>
    </message>
    <message>
      <source>Alterskorrektur nach OSHA Anhang F</source>
      <translation>Age correction (OSHA Appendix F)</translation>
    </message>
    <message>
      <source>Öffnen</source>
      <translation>Open</translation>
    </message>
    <message>
      <source>Vergleichen</source>
      <translation>Compare</translation>
    </message>
    <message>
      <source>Als Basis markieren</source>
      <translation>Mark as baseline</translation>
    </message>
    <message>
      <source>Exportieren …</source>
      <translation>Export …</translation>
    </message>
    <message>
      <source>Schließen</source>
      <translation>Close</translation>
    </message>
    <message>
      <source>Audiogrammdatei (.aud) …</source>
      <translation>Audiogram file (.aud) …</translation>
    </message>
    <message>
      <source>Textexport (.txt) …</source>
      <translation>Text export (.txt) …</translation>
    </message>
    <message>
      <source>Bericht (PDF) …</source>
      <translation>Report (PDF) …</translation>
    </message>
    <message>
      <source>FHIR (JSON) …</source>
      <translation>FHIR (JSON) …</translation>
    </message>
    <message>
      <source>Kein Archiv eingerichtet.</source>
      <translation>No archive is set up.</translation>
    </message>
    <message>
      <source>Archiv: %1</source>
      <translation>Archive: %1</translation>
    </message>
    <message>
      <source>Gehörschutz-Überwachung: einen Test wählen.</source>
      <translation>Hearing conservation: choose a test.</translation>
    </message>
    <message>
      <source>Gehörschutz-Überwachung: Dieser Test ist die Basis der Person.</source>
      <translation>Hearing conservation: this test is the person's baseline.</translation>
    </message>
    <message>
      <source>Gehörschutz-Überwachung gegen die Basis vom %1:</source>
      <translation>Hearing conservation against the baseline of %1:</translation>
    </message>
    <message>
      <source>Für diesen Test gibt es keinen früheren Test der Person.</source>
      <translation>The person has no earlier test to compare this one with.</translation>
    </message>
    <message>
      <source>Test exportieren</source>
      <translation>Export test</translation>
    </message>
    <message>
      <source>Vergleichen mit</source>
      <translation>Compare with</translation>
    </message>
    <message>
      <source>Frühere Tests dieser Person im Archiv:</source>
      <translation>This person's earlier tests in the archive:</translation>
    </message>
    <message>
      <source>Andere Datei …</source>
      <translation>Another file …</translation>
    </message>
    <message>
      <source>Abbrechen</source>
      <translation>Cancel</translation>
    </message>
    <message>
      <source>Tongenerator</source>
      <translation>Tone generator</translation>
    </message>
    <message>
      <source>Ein</source>
      <translation>On</translation>
    </message>
    <message>
      <source>Anleitung</source>
      <translation>Instructions</translation>
    </message>
    <message>
      <source>Windows Lautstärkeregler (Soundkarte)</source>
      <translation>Volume controls (sound card)</translation>
    </message>
    <message>
      <source>Weiter -&gt;</source>
      <translation>Next -&gt;</translation>
    </message>
    <message>
      <source>Frequenz</source>
      <translation>Frequency</translation>
    </message>
    <message>
      <source>Tonpegel, relativ zum Maximalpegel</source>
      <translation>Tone level, relative to the maximum level</translation>
    </message>
    <message>
      <source>Testton auf Hörschwellenpegel abspielen</source>
      <translation>Play the test tone at threshold level</translation>
    </message>
    <message>
      <source>Gewählter Kanal</source>
      <translation>Chosen channel</translation>
    </message>
    <message>
      <source>Linkes Ohr</source>
      <translation>Left ear</translation>
    </message>
    <message>
      <source>Rechtes Ohr</source>
      <translation>Right ear</translation>
    </message>
    <message>
      <source>Der Ton sollte nur aus dem gewählten Kanal kommen.</source>
      <translation>The tone should come from the chosen channel only.</translation>
    </message>
    <message>
      <source>Geben Sie Werte von 0 bis -60 in das gelbe Feld ein, um Soundkarte und Kopfhörer zu testen. Selbst bei -60dB sollten alle Frequenzen in einem ruhigen Raum noch hörbar sein.</source>
      <translation>Enter values from 0 to -60 in the yellow field to test the sound card and headphones. Even at -60 dB every frequency should still be audible in a quiet room.</translation>
    </message>
    <message>
      <source>Aktive Soundkarte: </source>
      <translation>Active sound card: </translation>
    </message>
    <message>
      <source>Die Lautstärke des Ausgabegeräts „%1“ wurde von %2 auf %3 geändert.</source>
      <translation>The volume of the output device “%1” was changed from %2 to %3.</translation>
    </message>
    <message>
      <source>Die Lautstärke des Wiedergabestroms von Sonavel wurde von %1 auf %2 geändert.</source>
      <translation>The volume of Sonavel's playback stream was changed from %1 to %2.</translation>
    </message>
    <message>
      <source>Das Ausgabegerät „%1“ wurde stummgeschaltet.</source>
      <translation>The output device “%1” was muted.</translation>
    </message>
    <message>
      <source>Die Stummschaltung des Ausgabegeräts „%1“ wurde aufgehoben.</source>
      <translation>The output device “%1” was unmuted.</translation>
    </message>
    <message>
      <source>Beim Ausgabegerät „%1“ wurde der Anschluss von „%2“ auf „%3“ gewechselt.</source>
      <translation>The port of the output device “%1” was switched from “%2” to “%3”.</translation>
    </message>
    <message>
      <source>Der Wiedergabestrom von Sonavel wurde vom Ausgabegerät „%1“ auf „%2“ verlegt.</source>
      <translation>Sonavel's playback stream was moved from the output device “%1” to “%2”.</translation>
    </message>
    <message>
      <source>Die Standardausgabe des Audioservers wurde von „%1“ auf „%2“ umgestellt.</source>
      <translation>The sound server's default output was changed from “%1” to “%2”.</translation>
    </message>
    <message>
      <source>Das Ausgabegerät „%1“ ist nicht mehr vorhanden.</source>
      <translation>The output device “%1” is no longer present.</translation>
    </message>
    <message>
      <source>Das Ausgabegerät „%1“ ist stummgeschaltet; es wäre nichts zu hören. Bitte heben Sie die Stummschaltung auf und versuchen Sie es dann noch einmal.</source>
      <translation>The output device “%1” is muted; nothing would be heard. Please unmute it and then try again.</translation>
    </message>
    <message>
      <source>Das Ausgabegerät „%1“ ist über Bluetooth verbunden. Bei Bluetooth sind Latenz und Pegel nicht reproduzierbar; Hörtest und Kalibrierung können damit falsche Werte ergeben. Verwenden Sie möglichst einen Kopfhörer mit Kabel.

Mit OK fahren Sie trotzdem fort.</source>
      <translation>The output device “%1” is connected via Bluetooth. Over Bluetooth, latency and level are not reproducible, so the hearing test and the calibration may give wrong values. If possible, use wired headphones.

Click OK to continue anyway.</translation>
    </message>
    <message>
      <source>Das Ausgabegerät "%1" lässt sich nicht öffnen: %2</source>
      <translation>The output device "%1" cannot be opened: %2</translation>
    </message>
    <message>
      <source>Das Ausgabegerät "%1" nimmt 44100 Hz, 16 Bit, Stereo nicht an: %2</source>
      <translation>The output device "%1" does not accept 44100 Hz, 16 bit, stereo: %2</translation>
    </message>
    <message>
      <source>Das Ausgabegerät ist ausgefallen: %1</source>
      <translation>The output device has failed: %1</translation>
    </message>
    <message>
      <source>Das Ausgabegerät lässt sich nicht öffnen: %1</source>
      <translation>The output device cannot be opened: %1</translation>
    </message>
    <message>
      <source>Kein Audioserver erreichbar: %1</source>
      <translation>No sound server can be reached: %1</translation>
    </message>
    <message>
      <source>%1
Es kann kein Ton gespielt werden. Bitte prüfen Sie die Tonausgabe des Desktops und versuchen Sie es dann noch einmal.</source>
      <translation>%1
No sound can be played. Please check the desktop's sound output and then try again.</translation>
    </message>
    <message>
      <source>Der Wiedergabestrom von Sonavel wurde vom Ausgabegerät „%1“ getrennt und spielt auf keinem Ausgabegerät mehr.</source>
      <translation>Sonavel's playback stream was disconnected from the output device “%1” and no longer plays on any output device.</translation>
    </message>
    <message>
      <source>Der Wiedergabestrom von Sonavel wurde vom Ausgabegerät „%1“ auf ein unbekanntes Ausgabegerät verlegt.</source>
      <translation>Sonavel's playback stream was moved from the output device “%1” to an unknown output device.</translation>
    </message>
    <message>
      <source>Der Wiedergabestrom von Sonavel steht beim Audioserver auf %1 und lässt sich nicht auf 100 % stellen; der Ton käme nicht mit dem kalibrierten Pegel. Bitte stellen Sie Sonavel in der Lautstärkeregelung des Desktops auf 100 %.</source>
      <translation>The sound server keeps Sonavel's playback stream at %1 and does not let it be set to 100 %; the tone would not play at the calibrated level. Please set Sonavel to 100 % in the desktop's volume control.</translation>
    </message>
    <message>
      <source>Der Audioserver nennt die Lautstärke des Wiedergabestroms nicht: %1</source>
      <translation>The sound server does not tell the volume of the playback stream: %1</translation>
    </message>
    <message>
      <source>Der Audioserver liefert keine Ausgabegeräte: %1</source>
      <translation>The sound server does not return its output devices: %1</translation>
    </message>
    <message>
      <source>Der Audioserver legt keinen Wiedergabestrom an: %1</source>
      <translation>The sound server does not create a playback stream: %1</translation>
    </message>
    <message>
      <source>Der Wiedergabestrom lässt sich nicht verbinden: %1</source>
      <translation>The playback stream cannot be connected: %1</translation>
    </message>
    <message>
      <source>SONAVEL_AUDIO muss pulse, alsa oder sim sein, nicht "%1"</source>
      <translation>SONAVEL_AUDIO must be pulse, alsa or sim, not "%1"</translation>
    </message>
    <message>
      <source>Mixer-Fixture, Zeile %1: %2</source>
      <translation>Mixer fixture, line %1: %2</translation>
    </message>
    <message>
      <source>Zahl erwartet: "%1"</source>
      <translation>number expected: "%1"</translation>
    </message>
    <message>
      <source>unbekannter Leitungstyp "%1"</source>
      <translation>unknown line type "%1"</translation>
    </message>
    <message>
      <source>unbekannter Reglertyp "%1"</source>
      <translation>unknown control type "%1"</translation>
    </message>
    <message>
      <source>unbekanntes Wort "%1"</source>
      <translation>unknown word "%1"</translation>
    </message>
    <message>
      <source>Version MAJOR.MINOR erwartet: "%1"</source>
      <translation>version MAJOR.MINOR expected: "%1"</translation>
    </message>
    <message>
      <source>unbekannte Anweisung "%1"</source>
      <translation>unknown statement "%1"</translation>
    </message>
    <message>
      <source>Fehler bei der Tonausgabe: %1
Testprozedur unterbrochen!</source>
      <translation>Sound output error: %1
Test procedure interrupted!</translation>
    </message>
    <message>
      <source>%1
Die laufende Messung ist damit ungültig.
Testprozedur unterbrochen!</source>
      <translation>%1
This makes the measurement in progress invalid.
Test procedure interrupted!</translation>
    </message>
    <message>
      <source>Ungültiger Testparameter "%1": "%2" %3. Bitte korrigieren Sie die Einstellungen; der Test wurde nicht gestartet.</source>
      <translation>Invalid test parameter "%1": "%2" %3. Please correct the settings; the test was not started.</translation>
    </message>
    <message>
      <source>liegt nicht zwischen %1 und %2 Sekunden</source>
      <translation>is not between %1 and %2 seconds</translation>
    </message>
    <message>
      <source>liegt nicht zwischen %1 und %2</source>
      <translation>is not between %1 and %2</translation>
    </message>
    <message>
      <source>Audiogramm - Probelauf linkes Ohr bei %1 Hz </source>
      <translation>Audiogram - Practice run, left ear at %1 Hz </translation>
    </message>
    <message>
      <source>Audiogramm - Hörtest linkes Ohr bei %1 Hz </source>
      <translation>Audiogram - Hearing test, left ear at %1 Hz </translation>
    </message>
    <message>
      <source>Audiogramm - Hörtest rechtes Ohr bei %1 Hz </source>
      <translation>Audiogram - Hearing test, right ear at %1 Hz </translation>
    </message>
    <message>
      <source>Kalibrierung per Gehör- %1</source>
      <translation>Calibration by Ear- %1</translation>
    </message>
    <message>
      <source>Linkes Ohr %1 Hz</source>
      <translation>Left ear %1 Hz</translation>
    </message>
    <message>
      <source>Rechtes Ohr %1 Hz</source>
      <translation>Right ear %1 Hz</translation>
    </message>
    <message>
      <source>„%1“ ist keine ganze Zahl. Bitte geben Sie die bekannte Hörschwelle als ganze Zahl in dB ein.</source>
      <translation>“%1” is not a whole number. Please enter the known threshold as a whole number of dB.</translation>
    </message>
    <message>
      <source>Der Testton lässt sich nicht abspielen: %1</source>
      <translation>The test tone cannot be played: %1</translation>
    </message>
    <message>
      <source>Aktive Soundkarte: %1</source>
      <translation>Active sound card: %1</translation>
    </message>
    <message>
      <source>Das gewählte Audioausgabegerät „%1“ ist nicht vorhanden. Bitte schließen Sie es an oder wählen Sie in den Einstellungen (Hardware) ein anderes. Es wird nichts abgespielt.</source>
      <translation>The chosen audio output device “%1” is not present. Please connect it or choose another one in the settings (Hardware). Nothing is played.</translation>
    </message>
    <message>
      <source>Die Kalibrierung wurde mit „%1“ erstellt, der Test würde auf „%2“ laufen. Ihre Pegel gelten nur für die Soundkarte, mit der sie erstellt wurde: wählen Sie diese in den Einstellungen (Hardware) oder kalibrieren Sie neu. Trotzdem testen?</source>
      <translation>The calibration was made with “%1”; the test would run on “%2”. Its levels hold only for the sound card it was made with: choose that one in the settings (Hardware) or calibrate again. Test all the same?</translation>
    </message>
    <message>
      <source>Previously used Sound Device no longer present. Please select new Device!
%1</source>
      <translation>Previously used Sound Device no longer present. Please select new Device!
%1</translation>
    </message>
    <message>
      <source>Der gespeicherte Lautstärketreiber „%1“ ist nicht vorhanden.</source>
      <translation>The stored volume driver “%1” is not present.</translation>
    </message>
    <message>
      <source>Die Datei „%1“ ist das Audiogramm von „%2“, nicht von „%3“. Trotzdem vergleichen?</source>
      <translation>The file “%1” is the audiogram of “%2”, not of “%3”. Compare anyway?</translation>
    </message>
    <message>
      <source>There was an error trying to save
%1</source>
      <translation>There was an error trying to save
%1</translation>
    </message>
    <message>
      <source>Hörkategorie: %1</source>
      <translation>Hearing category: %1</translation>
    </message>
    <message>
      <source>Testwiederholung emfohlen für die Frequenzen: %1</source>
      <translation>Retest recommended for the frequencies: %1</translation>
    </message>
    <message>
      <source>Die Hörschwelle der Wiederholungsmessung bei 1kHz weicht von der ersten Messung um %1dB ab.</source>
      <translation>The threshold of the repeat measurement at 1kHz differs from the first measurement by %1dB.</translation>
    </message>
    <message>
      <source>Testdatum: %1 Uhrzeit: %2.</source>
      <translation>Test date: %1 Time: %2.</translation>
    </message>
    <message>
      <source>PTA4 (0,5/1/2/4 kHz): rechts %1, links %2</source>
      <translation>PTA4 (0.5/1/2/4 kHz): right %1, left %2</translation>
    </message>
    <message>
      <source>WHO-Grad (besseres Ohr, %1): %2</source>
      <translation>WHO grade (better ear, %1): %2</translation>
    </message>
    <message>
      <source>Vergleich mit dem Test vom %1 (Änderung in dB, + = schlechter):</source>
      <translation>Compared with the test of %1 (change in dB, + = worse):</translation>
    </message>
    <message>
      <source>Standard-Schwellenverschiebung (Mittel 2/3/4 kHz ab +10 dB): rechts %1, links %2</source>
      <translation>Standard threshold shift (mean of 2/3/4 kHz +10 dB or more): right %1, left %2</translation>
    </message>
    <message>
      <source>Änderung um 15 dB oder mehr: %1</source>
      <translation>Changed by 15 dB or more: %1</translation>
    </message>
    <message>
      <source>Test vom %1 um %2</source>
      <translation>Test on %1 at %2</translation>
    </message>
    <message>
      <source>Gemessen mit der Kalibrierung nach Gehör vom %1</source>
      <translation>Measured with the calibration by ear of %1</translation>
    </message>
    <message>
      <source>Jetzt geladen: Kalibrierung nach Gehör vom %1</source>
      <translation>Loaded now: calibration by ear of %1</translation>
    </message>
    <message>
      <source>Soundkarte: %1; Kopfhörer: %2; kalibriert von: %3</source>
      <translation>Sound card: %1; headphones: %2; calibrated by: %3</translation>
    </message>
    <message>
      <source>Erstellt mit Sonavel am %1 um %2</source>
      <translation>Made with Sonavel on %1 at %2</translation>
    </message>
    <message>
      <source>Zuverlässigkeit der Antworten: %1 (%2)</source>
      <translation>Reliability of the answers: %1 (%2)</translation>
    </message>
    <message>
      <source>Zuverlässigkeit der Antworten: %1</source>
      <translation>Reliability of the answers: %1</translation>
    </message>
    <message>
      <source>%1 von %2 Kontrolldarbietungen beantwortet</source>
      <translation>%1 of %2 silent check presentations answered</translation>
    </message>
    <message>
      <source>%1 % der Antworten widersprechen den Hörschwellen</source>
      <translation>%1 % of the answers contradict the thresholds</translation>
    </message>
    <message>
      <source>Taster bei %1 von %2 Darbietungen schon vor dem Ton gedrückt</source>
      <translation>button already down before the tone in %1 of %2 presentations</translation>
    </message>
    <message>
      <source>%1 von %2 Antworten schneller als %3 ms</source>
      <translation>%1 of %2 answers faster than %3 ms</translation>
    </message>
    <message>
      <source>Antwortzeiten streuen um %1 ms</source>
      <translation>response times scatter by %1 ms</translation>
    </message>
    <message>
      <source>Wiederholung bei 1 kHz weicht um %1 dB ab</source>
      <translation>the repeat at 1 kHz differs by %1 dB</translation>
    </message>
    <message>
      <source>Umkehrpunkte streuen bei %1 von %2 Ergebnissen über %3 dB</source>
      <translation>reversals scatter by more than %3 dB in %1 of %2 results</translation>
    </message>
    <message>
      <source>%1 von %2 Hörschwellen unter %3 dB HL</source>
      <translation>%1 of %2 thresholds below %3 dB HL</translation>
    </message>
    <message>
      <source>Überhören möglich bei %1 von %2 Frequenzen</source>
      <translation>cross-hearing possible at %1 of %2 frequencies</translation>
    </message>
    <message>
      <source>Überhören möglich – Vertäubung nötig: %1</source>
      <translation>Cross-hearing possible – masking needed: %1</translation>
    </message>
    <message>
      <source>Die Antworten dieses Tests sind unzuverlässig: %1.
Die gemessenen Hörschwellen können deutlich von den wahren abweichen. Bitte erklären Sie der Testperson die Aufgabe noch einmal und wiederholen Sie den Test.</source>
      <translation>The answers of this test are unreliable: %1.
The measured thresholds may differ markedly from the true ones. Please explain the task to the test person once more and repeat the test.</translation>
    </message>
    <message>
      <source>Die Datei "%1" kann nicht geschrieben werden.
%2</source>
      <translation>The file "%1" cannot be written.
%2</translation>
    </message>
    <message>
      <source>Der Drucker "%1" kann den Druckauftrag nicht annehmen.</source>
      <translation>The printer "%1" cannot accept the print job.</translation>
    </message>
    <message>
      <source>Die Datei „%1“ gibt es bereits. Soll der Ausdruck sie ersetzen?</source>
      <translation>The file “%1” already exists. Should the printout replace it?</translation>
    </message>
    <message>
      <source>"%1" konnte nicht gestartet werden.</source>
      <translation>"%1" could not be started.</translation>
    </message>
    <message>
      <source>Das Verzeichnis "%1" kann nicht geöffnet werden.</source>
      <translation>The folder "%1" cannot be opened.</translation>
    </message>
    <message>
      <source>Die Demonstration kann ihre Datei %1 nicht schreiben.</source>
      <translation>The demonstration cannot write its file %1.</translation>
    </message>
    <message>
      <source>--demo: %1 erwartet eine Zahl, nicht "%2"</source>
      <translation>--demo: %1 expects a number, not "%2"</translation>
    </message>
    <message>
      <source>--demo: %1 erwartet 11 Hörschwellen, durch Kommas getrennt</source>
      <translation>--demo: %1 expects 11 thresholds, separated by commas</translation>
    </message>
    <message>
      <source>--demo: %1 muss zwischen 0 und 1 liegen</source>
      <translation>--demo: %1 must be between 0 and 1</translation>
    </message>
    <message>
      <source>--demo: %1 braucht einen Wert</source>
      <translation>--demo: %1 needs a value</translation>
    </message>
    <message>
      <source>--demo: unbekannte Option %1</source>
      <translation>--demo: unknown option %1</translation>
    </message>
    <message>
      <source>Fehler beim Lesen der Registry! Benutze Standardwerte.
%1</source>
      <translation>Error reading the registry! Using default values.
%1</translation>
    </message>
    <message>
      <source>Der Wert „%1“ fehlt oder hat einen anderen Typ. Die Einstellungen vor ihm sind gelesen, ab ihm bleiben sie, wie sie waren; die Farben und die Geräteauswahl haben in jedem Fall ihre Standardwerte.</source>
      <translation>The value “%1” is missing or of another type. The settings before it have been read; from it on they stay as they were; the colours and the device selection take their default values in any case.</translation>
    </message>
    <message>
      <source>Der Wert „%1“ fehlt oder hat einen anderen Typ. Keine Einstellung wurde gelesen; alle bleiben, wie sie waren, nur die Farben und die Geräteauswahl haben ihre Standardwerte.</source>
      <translation>The value “%1” is missing or of another type. No setting has been read; all stay as they were, except the colours and the device selection, which take their default values.</translation>
    </message>
    <message>
      <source>%1 Driver Version %2</source>
      <translation>%1 Driver Version %2</translation>
    </message>
    <message>
      <source>%1 dB HL</source>
      <translation>%1 dB HL</translation>
    </message>
    <message>
      <source>Rechts: %1</source>
      <translation>Right: %1</translation>
    </message>
    <message>
      <source>Links: %1</source>
      <translation>Left: %1</translation>
    </message>
    <message>
      <source>ja (%1)</source>
      <translation>yes (%1)</translation>
    </message>
    <message>
      <source>nein (%1)</source>
      <translation>no (%1)</translation>
    </message>
    <message>
      <source>%1; %2</source>
      <translation>%1; %2</translation>
    </message>
    <message>
      <source>Die Verbindung zum Audioserver ist abgebrochen.</source>
      <translation>The connection to the sound server was lost.</translation>
    </message>
    <message>
      <source>Der Audioserver nennt das Ausgabegerät der Tonausgabe nicht; die Tonausgabe lässt sich nicht überwachen.</source>
      <translation>The sound server does not name the output device the tones play on; the sound output cannot be monitored.</translation>
    </message>
    <message>
      <source>Der Audioserver meldet keine Änderungen; die Tonausgabe lässt sich nicht überwachen.</source>
      <translation>The sound server reports no changes; the sound output cannot be monitored.</translation>
    </message>
    <message>
      <source>Der Audioserver antwortet nicht; die Tonausgabe lässt sich nicht überwachen.</source>
      <translation>The sound server does not respond; the sound output cannot be monitored.</translation>
    </message>
    <message>
      <source>Der Wiedergabestrom von Sonavel wurde stummgeschaltet.</source>
      <translation>Sonavel's playback stream was muted.</translation>
    </message>
    <message>
      <source>Die Stummschaltung des Wiedergabestroms von Sonavel wurde aufgehoben.</source>
      <translation>Sonavel's playback stream was unmuted.</translation>
    </message>
    <message>
      <source>Der Wiedergabestrom von Sonavel ist beim Audioserver stummgeschaltet, und die Stummschaltung lässt sich nicht aufheben; es wäre nichts zu hören. Bitte heben Sie die Stummschaltung von Sonavel in der Lautstärkeregelung des Desktops auf.</source>
      <translation>Sonavel's playback stream is muted on the sound server, and the mute cannot be lifted; nothing would be heard. Please unmute Sonavel in the desktop's volume control.</translation>
    </message>
    <message>
      <source>keiner</source>
      <translation>none</translation>
    </message>
    <message>
      <source>keine</source>
      <translation>none</translation>
    </message>
    <message>
      <source>Das Audioausgabegerät ist nicht vorhanden.</source>
      <translation>The audio output device does not exist.</translation>
    </message>
    <message>
      <source>Das Audioausgabegerät wird bereits verwendet.</source>
      <translation>The audio output device is already in use.</translation>
    </message>
    <message>
      <source>Kein Audioausgabegerät geöffnet.</source>
      <translation>No audio output device is open.</translation>
    </message>
    <message>
      <source>Kein Audiosystem antwortet.</source>
      <translation>No audio system responds.</translation>
    </message>
    <message>
      <source>Zu wenig Speicher für die Audioausgabe.</source>
      <translation>Not enough memory for the audio output.</translation>
    </message>
    <message>
      <source>Das Audioausgabegerät unterstützt das Format 44100 Hz, 16 Bit, Stereo nicht.</source>
      <translation>The audio output device does not support the format 44100 Hz, 16 bit, stereo.</translation>
    </message>
    <message>
      <source>Das Audioausgabegerät spielt noch.</source>
      <translation>The audio output device is still playing.</translation>
    </message>
    <message>
      <source>Das Audioausgabegerät meldet einen Fehler.</source>
      <translation>The audio output device reports an error.</translation>
    </message>
    <message>
      <source>Die Wiedergabe kommt nicht voran: das Ausgabegerät spielt nicht ab.</source>
      <translation>Playback is not progressing: the output device is not playing.</translation>
    </message>
    <message>
      <source>Der Audioserver-Client lässt sich nicht anlegen.</source>
      <translation>The sound server client cannot be created.</translation>
    </message>
    <message>
      <source>Der Audioserver-Client lässt sich nicht starten.</source>
      <translation>The sound server client cannot be started.</translation>
    </message>
    <message>
      <source>Der Audioserver antwortet nicht.</source>
      <translation>The sound server does not respond.</translation>
    </message>
    <message>
      <source>Die Verbindung zum Audioserver ist während der Wiedergabe abgebrochen.</source>
      <translation>The connection to the sound server was lost during playback.</translation>
    </message>
    <message>
      <source>Die Wiedergabe kommt nicht voran: der Audioserver spielt nicht ab.</source>
      <translation>Playback is not progressing: the sound server is not playing.</translation>
    </message>
    <message>
      <source>Standardausgabe des Audioservers</source>
      <translation>Sound server's default output</translation>
    </message>
    <message>
      <source>Das simulierte Ausgabegerät ist bereits geöffnet.</source>
      <translation>The simulated output device is already open.</translation>
    </message>
    <message>
      <source>Das simulierte Ausgabegerät lässt sich nicht öffnen.</source>
      <translation>The simulated output device cannot be opened.</translation>
    </message>
    <message>
      <source>Das simulierte Ausgabegerät nimmt den Puffer nicht an.</source>
      <translation>The simulated output device does not accept the buffer.</translation>
    </message>
    <message>
      <source>Das simulierte Ausgabegerät ist während der Wiedergabe ausgefallen.</source>
      <translation>The simulated output device failed during playback.</translation>
    </message>
    <message>
      <source>Anführungszeichen fehlt</source>
      <translation>quotation mark missing</translation>
    </message>
    <message>
      <source>unerwartetes Zeilenende</source>
      <translation>unexpected end of line</translation>
    </message>
    <message>
      <source>Text in Anführungszeichen erwartet</source>
      <translation>text in quotation marks expected</translation>
    </message>
    <message>
      <source>destination ohne device</source>
      <translation>destination without device</translation>
    </message>
    <message>
      <source>source ohne destination</source>
      <translation>source without destination</translation>
    </message>
    <message>
      <source>control ohne Leitung</source>
      <translation>control without line</translation>
    </message>
    <message>
      <source>Mixereigenschaften konnten nicht ermittelt werden </source>
      <translation>The properties of the mixer could not be determined.</translation>
    </message>
    <message>
      <source>Soundkarten Treiber Problem</source>
      <translation>Sound card driver problem</translation>
    </message>
    <message>
      <source>Bitte bereiten Sie die Testperson vor und starten die Übungsphase mit OK</source>
      <translation>Please prepare the test person and start the practice phase with OK</translation>
    </message>
    <message>
      <source>Bitte bereiten Sie die Testperson vor und starten den Test mit OK. Falls Sie sich selbst testen, drücken Sie bitte jetzt den Reaktionstaster. Beim Loslassen startet der eigentliche Test sofort.</source>
      <translation>Please prepare the test person and start the test with OK. If you are testing yourself, please press the response button now. The actual test starts as soon as you release it.</translation>
    </message>
    <message>
      <source>Testprozedur unterbrochen!</source>
      <translation>Test procedure interrupted!</translation>
    </message>
    <message>
      <source>Der Reaktionstaster war während mehrerer Töne und Pausen ununterbrochen gedrückt: Er klemmt oder wird festgehalten (die STRG-Taste etwa durch einen Gegenstand auf der Tastatur). So gemessene Hörschwellen wären wertlos; was dieser Test gemessen hat, ist verworfen. Bitte prüfen Sie den Reaktionstaster und starten Sie den Test neu.
Testprozedur unterbrochen!</source>
      <translation>The response button was held down without a break through several tones and pauses: it is stuck or held (the CTRL key by an object on the keyboard, say). Thresholds measured this way would be worthless; what this test measured has been discarded. Please check the response button and start the test again.
Test procedure interrupted!</translation>
    </message>
    <message>
      <source>Der Ton wurde mehrmals hintereinander auf dem Weg zum Kopfhörer unterbrochen (die Tonausgabe lief leer).</source>
      <translation>The tone was interrupted on its way to the headphones several times in a row (the sound output ran dry).</translation>
    </message>
    <message>
      <source>Das Audiometer muß zunächst kalibriert werden. Möchten Sie detailierte Informationen zur Kalibrierung?</source>
      <translation>The audiometer must be calibrated first. Would you like detailed information on calibration?</translation>
    </message>
    <message>
      <source>Soll eine Bedienungsanleitung für die Testperson angezeigt werden?</source>
      <translation>Show instructions for the test person?</translation>
    </message>
    <message>
      <source>Audiogramm - Testwiederholung bei 1000 Hz </source>
      <translation>Audiogram - Repeat test at 1000 Hz </translation>
    </message>
    <message>
      <source>Signaldauer</source>
      <translation>Tone duration</translation>
    </message>
    <message>
      <source>Lückendauer</source>
      <translation>Gap duration</translation>
    </message>
    <message>
      <source>Pegelschritt</source>
      <translation>Level step</translation>
    </message>
    <message>
      <source>Anfangspegel</source>
      <translation>Start level</translation>
    </message>
    <message>
      <source>Testdauer pro Frequenz</source>
      <translation>Test time per frequency</translation>
    </message>
    <message>
      <source>Richtungswechsel</source>
      <translation>Reversals</translation>
    </message>
    <message>
      <source>ist keine ganze Zahl</source>
      <translation>is not a whole number</translation>
    </message>
    <message>
      <source>ist keine Zahl</source>
      <translation>is not a number</translation>
    </message>
    <message>
      <source>Vor der Kalibrierung des Audiometers sollte die Kompatibilität der Soundkarte geprüft werden.
Möchten sie diesen Test jetzt durchführen?</source>
      <translation>Before the audiometer is calibrated, the compatibility of the sound card should be tested.
Would you like to run this test now?</translation>
    </message>
    <message>
      <source>Haben Sie ein Audiogramm von einem aktuallen Hörtest (z.B. von einem Hörtest bei einem Ohrenarzt), den Sie als Referenz benutzen können? Ist dies nicht der Fall, ist es zu empfehlen das gesunde Gehör einer jungen Person als Referenz zu verwenden.</source>
      <translation>Do you have an audiogram from a recent hearing test (e.g. one done by an ear, nose and throat doctor) that you can use as a reference? If not, it is advisable to use the healthy hearing of a young person as the reference.</translation>
    </message>
    <message>
      <source>Eine Hörschwelle über 70 dB lässt sich nicht abspielen: der Ton läge über dem Höchstpegel der Soundkarte und würde verzerrt. Bitte geben Sie höchstens 70 dB ein.</source>
      <translation>A threshold above 70 dB cannot be played: the tone would lie above the sound card's maximum level and would be distorted. Please enter 70 dB at most.</translation>
    </message>
    <message>
      <source>Je nach Hardware kann dieser Test sehr laute Töne im Kopfhörer erzeugen.
BITTE NEHMEN SIE DEN KOPFHÖRER AB, wenn sie den Testton einschalten, und setzen Sie ihn DANN wieder auf und erhöhen falls nötig langsam den Pegel.</source>
      <translation>Depending on the hardware, this test can produce very loud tones in the headphones.
PLEASE TAKE THE HEADPHONES OFF when you switch the test tone on, THEN put them back on and, if necessary, raise the level slowly.</translation>
    </message>
    <message>
      <source>Die Soundkarte hat diesen Regler nicht; der Schieberegler bleibt ohne Wirkung.</source>
      <translation>The sound card does not have this control; the slider has no effect.</translation>
    </message>
    <message>
      <source>Der Treiber hat diesen Regler abgeschaltet; der Schieberegler bleibt ohne Wirkung.</source>
      <translation>The driver has disabled this control; the slider has no effect.</translation>
    </message>
    <message>
      <source>Die Soundkarte meldet für diesen Regler keine Stufen; der Schieberegler bleibt ohne Wirkung.</source>
      <translation>The sound card reports no steps for this control; the slider has no effect.</translation>
    </message>
    <message>
      <source>(nicht verfügbar)</source>
      <translation>(not available)</translation>
    </message>
    <message>
      <source>Aus</source>
      <translation>Off</translation>
    </message>
    <message>
      <source>&lt;- Zurück</source>
      <translation>&lt;- Back</translation>
    </message>
    <message>
      <source>Kalibrierung abbrechen</source>
      <translation>Cancel the calibration</translation>
    </message>
    <message>
      <source>Zurück zur vorherigen Frequenz</source>
      <translation>Back to the previous frequency</translation>
    </message>
    <message>
      <source>Geben Sie Ihre bekannte Hörschwelle im gelben Feld ein, starten Sie den Tongenerator und stellen Sie die Lautstärke mit den Schiebereglers genau auf Ihre Hörschwelle zwischen hörbar und unhörbar ein. Der Gain-Faktor sollte dabei so niedrig wie möglich sein, um den Rauschabstand zu verbessern.</source>
      <translation>Enter your known threshold in the yellow field, start the tone generator and set the volume with the sliders exactly to your threshold, between audible and inaudible. Keep the gain as low as possible to improve the signal-to-noise ratio.</translation>
    </message>
    <message>
      <source> Starten Sie den Tongenerator und stellen Sie die Lautstärke mit den Schiebereglers genau auf Ihre Hörschwelle zwischen hörbar und unhörbar ein. Der Gain-Faktor sollte dabei so niedrig wie möglich sein, um den Rauschabstand zu verbessern.</source>
      <translation> Start the tone generator and set the volume with the sliders exactly to your threshold, between audible and inaudible. Keep the gain as low as possible to improve the signal-to-noise ratio.</translation>
    </message>
    <message>
      <source>Geben Sie Ihre bekannte Hörschwelle im gelben Feld ein, starten Sie den Tongenerator und stellen Sie die Lautstärke mit den Schiebereglers genau auf Ihre Hörschwelle zwischen hörbar und unhörbar ein.</source>
      <translation>Enter your known threshold in the yellow field, start the tone generator and set the volume with the sliders exactly to your threshold, between audible and inaudible.</translation>
    </message>
    <message>
      <source>Starten Sie den Tongenerator und stellen Sie die Lautstärke mit den Schiebereglers genau auf Ihre Hörschwelle zwischen hörbar und unhörbar ein.</source>
      <translation>Start the tone generator and set the volume with the sliders exactly to your threshold, between audible and inaudible.</translation>
    </message>
    <message>
      <source>Keine Audiokarte gefunden! Test und Kalibrierung nicht verfügbar</source>
      <translation>No sound card found! Test and calibration are not available</translation>
    </message>
    <message>
      <source>Fehler beim Lesen der Registry! Benutze Standardwerte.</source>
      <translation>Error reading the registry! Using default values.</translation>
    </message>
    <message>
      <source>Der Schlüssel fehlt oder lässt sich nicht lesen. Keine Einstellung wurde gelesen; alle bleiben, wie sie waren, nur die Farben und die Geräteauswahl haben ihre Standardwerte.</source>
      <translation>The key is missing or cannot be read. No setting has been read; all stay as they were, except the colours and the device selection, which take their default values.</translation>
    </message>
    <message>
      <source>Dies ist das erste Mal, dass Sie dieses Programm starten. Möchten Sie eine kurze Einführung lesen?</source>
      <translation>This is the first time you have started this program. Would you like to read a short introduction?</translation>
    </message>
    <message>
      <source>Da Sie das Programm zum ersten mal starten, überprüfen und bestätigen Sie bitte auch die Einstellungen für Soundkarte und Joystick.</source>
      <translation>As you are starting the program for the first time, please also check and confirm the settings for the sound card and joystick.</translation>
    </message>
    <message>
      <source>Diese Meldung nicht wieder anzeigen.</source>
      <translation>Do not show this message again.</translation>
    </message>
    <message>
      <source>Es ist kein Programm für die Audio-Einstellungen installiert. Bitte installieren Sie pavucontrol (Paket "pavucontrol").</source>
      <translation>No program for the sound settings is installed. Please install pavucontrol (package "pavucontrol").</translation>
    </message>
    <message>
      <source>Es ist kein Programm für die Joystick-Einstellungen installiert. Bitte installieren Sie jstest-gtk (Paket "jstest-gtk").</source>
      <translation>No program for the joystick settings is installed. Please install jstest-gtk (package "jstest-gtk").</translation>
    </message>
    <message>
      <source>Keine Datei ausgewählt</source>
      <translation>No file selected</translation>
    </message>
    <message>
      <source>Audiogramm Pegelverlauf Links</source>
      <translation>Audiogram level trace left</translation>
    </message>
    <message>
      <source>Audiogramm Pegelverlauf Rechts</source>
      <translation>Audiogram level trace right</translation>
    </message>
    <message>
      <source>Audiogramm Achsen &amp; Gitter</source>
      <translation>Audiogram axes &amp; grid</translation>
    </message>
    <message>
      <source>Hintergrund Audiogramm</source>
      <translation>Audiogram background</translation>
    </message>
    <message>
      <source>Hintergrund Programm</source>
      <translation>Program background</translation>
    </message>
    <message>
      <source>Audiogramm Hörschwelle Links</source>
      <translation>Audiogram threshold left</translation>
    </message>
    <message>
      <source>Audiogramm Hörschwelle Rechts</source>
      <translation>Audiogram threshold right</translation>
    </message>
    <message>
      <source>Vergleichen</source>
      <translation>Compare</translation>
    </message>
    <message>
      <source>Die PDF-Ausgabe ist unvollständig.</source>
      <translation>The PDF output is incomplete.</translation>
    </message>
    <message>
      <source>Die PDF-Ausgabe lässt sich nicht beginnen.</source>
      <translation>The PDF output cannot be started.</translation>
    </message>
    <message>
      <source>Hörkategorie kann nicht berechnet werden.</source>
      <translation>Hearing category cannot be calculated.</translation>
    </message>
    <message>
      <source>Alle Ergebnisse liegen innerhalb der Toleranzgrenzen für Genauigkeit.</source>
      <translation>All results are within the tolerance limits for accuracy.</translation>
    </message>
    <message>
      <source>WHO-Grad: nicht bestimmbar (PTA4 beider Ohren fehlt)</source>
      <translation>WHO grade: not determinable (the PTA4 of both ears is needed)</translation>
    </message>
    <message>
      <source>WHO-Grad: nicht bestimmbar (PTA4 links fehlt)</source>
      <translation>WHO grade: not determinable (the PTA4 of the left ear is missing)</translation>
    </message>
    <message>
      <source>WHO-Grad: nicht bestimmbar (PTA4 rechts fehlt)</source>
      <translation>WHO grade: not determinable (the PTA4 of the right ear is missing)</translation>
    </message>
    <message>
      <source>Seitendifferenz ab 15 dB: einseitige oder asymmetrische Hörminderung</source>
      <translation>Difference between the ears of 15 dB or more: one-sided or asymmetric hearing loss</translation>
    </message>
    <message>
      <source>Keine Frequenz änderte sich um 15 dB oder mehr.</source>
      <translation>No frequency changed by 15 dB or more.</translation>
    </message>
    <message>
      <source>keine Frequenz in beiden Tests gemessen</source>
      <translation>no frequency measured in both tests</translation>
    </message>
    <message>
      <source>nicht bestimmbar</source>
      <translation>not determinable</translation>
    </message>
    <message>
      <source>links</source>
      <translation>left</translation>
    </message>
    <message>
      <source>rechts</source>
      <translation>right</translation>
    </message>
    <message>
      <source>keine Hörminderung</source>
      <translation>no hearing loss</translation>
    </message>
    <message>
      <source>leichtgradig</source>
      <translation>mild</translation>
    </message>
    <message>
      <source>mittelgradig</source>
      <translation>moderate</translation>
    </message>
    <message>
      <source>mittel- bis hochgradig</source>
      <translation>moderately severe</translation>
    </message>
    <message>
      <source>hochgradig</source>
      <translation>severe</translation>
    </message>
    <message>
      <source>an Taubheit grenzend</source>
      <translation>profound</translation>
    </message>
    <message>
      <source>vollständiger Hörverlust</source>
      <translation>complete</translation>
    </message>
    <message>
      <source>gut</source>
      <translation>good</translation>
    </message>
    <message>
      <source>fraglich</source>
      <translation>questionable</translation>
    </message>
    <message>
      <source>unzuverlässig</source>
      <translation>unreliable</translation>
    </message>
    <message>
      <source>Keine Einordnung der Zuverlässigkeit: Zu einem Audiogramm aus einer Datei ist kein Testablauf aufgezeichnet.</source>
      <translation>No verdict on the reliability: an audiogram from a file has no recorded run.</translation>
    </message>
    <message>
      <source>Tonaudiogramm – Befundbericht</source>
      <translation>Pure-Tone Audiogram – Report</translation>
    </message>
    <message>
      <source>Name</source>
      <translation>Name</translation>
    </message>
    <message>
      <source>Geburtsdatum</source>
      <translation>Date of birth</translation>
    </message>
    <message>
      <source>Einrichtung</source>
      <translation>Organisation</translation>
    </message>
    <message>
      <source>Bemerkung</source>
      <translation>Comment</translation>
    </message>
    <message>
      <source>Kein Testergebnis</source>
      <translation>No test result</translation>
    </message>
    <message>
      <source>Gemessen ganz oder teilweise mit einer früher geladenen Kalibrierung.</source>
      <translation>Measured wholly or in part with a calibration loaded earlier.</translation>
    </message>
    <message>
      <source>Die Audiogrammdatei hält nicht fest, mit welcher Kalibrierung gemessen wurde.</source>
      <translation>The audiogram file does not record which calibration it was measured with.</translation>
    </message>
    <message>
      <source>O rechtes Ohr (rot), X linkes Ohr (blau); ↓ keine Antwort bis 70 dB HL; * ungenaues Ergebnis</source>
      <translation>O right ear (red), X left ear (blue); ↓ no response up to 70 dB HL; * inaccurate result</translation>
    </message>
    <message>
      <source>O rechtes Ohr (rot), X linkes Ohr (blau); ↓ keine Antwort bis 70 dB HL; * ungenaues Ergebnis; grau: früherer Test</source>
      <translation>O right ear (red), X left ear (blue); ↓ no response up to 70 dB HL; * inaccurate result; grey: earlier test</translation>
    </message>
    <message>
      <source>O rechtes Ohr (rot), X linkes Ohr (blau); ↓ keine Antwort bis 70 dB HL; * ungenaues Ergebnis; offen (gestrichelt): Überhören möglich</source>
      <translation>O right ear (red), X left ear (blue); ↓ no response up to 70 dB HL; * inaccurate result; open (dashed): cross-hearing possible</translation>
    </message>
    <message>
      <source>O rechtes Ohr (rot), X linkes Ohr (blau); ↓ keine Antwort bis 70 dB HL; * ungenaues Ergebnis; offen (gestrichelt): Überhören möglich; grau: früherer Test</source>
      <translation>O right ear (red), X left ear (blue); ↓ no response up to 70 dB HL; * inaccurate result; open (dashed): cross-hearing possible; grey: earlier test</translation>
    </message>
    <message>
      <source>Datum, Unterschrift der Untersucherin / des Untersuchers</source>
      <translation>Date, signature of the examiner</translation>
    </message>
    <message>
      <source>Frequenz (Hz)</source>
      <translation>Frequency (Hz)</translation>
    </message>
    <message>
      <source>Hörpegel (dB HL)</source>
      <translation>Hearing level (dB HL)</translation>
    </message>
    <message>
      <source>Keine Hörschwellen gemessen.</source>
      <translation>No thresholds measured.</translation>
    </message>
    <message>
      <source>Rechts (dB HL)</source>
      <translation>Right (dB HL)</translation>
    </message>
    <message>
      <source>Links (dB HL)</source>
      <translation>Left (dB HL)</translation>
    </message>
    <message>
      <source>Änderung rechts</source>
      <translation>Change right</translation>
    </message>
    <message>
      <source>Änderung links</source>
      <translation>Change left</translation>
    </message>
    <message>
      <source>%1
%2 Der Test wurde nicht archiviert; speichern Sie ihn als Audiogrammdatei.</source>
      <translation>%1
%2 The test was not archived; please save it as an audiogram file.</translation>
    </message>
    <message>
      <source>%1 Der Test wurde nicht archiviert; speichern Sie ihn als Audiogrammdatei.</source>
      <translation>%1 The test was not archived; please save it as an audiogram file.</translation>
    </message>
    <message>
      <source>%1 Der Test ist auf diesem Rechner vorgemerkt und wird an den Archivserver gesendet, sobald er wieder antwortet.</source>
      <translation>%1 The test waits on this computer and is sent to the archive server as soon as it answers again.</translation>
    </message>
    <message>
      <source>%1 Tests werden gemessen, aber nicht archiviert.</source>
      <translation>%1 Tests can be made, but they are not archived.</translation>
    </message>
    <message>
      <source>Das Archiv „%1“ ist beschädigt oder keine Archivdatei (%2). Die Datei bleibt, wie sie ist.</source>
      <translation>The archive “%1” is damaged or not an archive file (%2). The file is left as it is.</translation>
    </message>
    <message>
      <source>Das Archiv „%1“ ist von einem anderen Programm gesperrt (%2).</source>
      <translation>The archive “%1” is locked by another program (%2).</translation>
    </message>
    <message>
      <source>Das Archiv „%1“ lehnt den Eintrag ab (%2).</source>
      <translation>The archive “%1” refuses the entry (%2).</translation>
    </message>
    <message>
      <source>Das Archiv „%1“ kann nicht benutzt werden (%2).</source>
      <translation>The archive “%1” cannot be used (%2).</translation>
    </message>
    <message>
      <source>Der Archivserver %1 ist nicht erreichbar (%2).</source>
      <translation>The archive server %1 cannot be reached (%2).</translation>
    </message>
    <message>
      <source>Der Archivserver %1 lehnt ab: %2</source>
      <translation>The archive server %1 refuses: %2</translation>
    </message>
    <message>
      <source>libpq: kein Speicher</source>
      <translation>libpq: out of memory</translation>
    </message>
    <message>
      <source>Das Archiv %1 hat die Fassung %2, dieses Programm kennt nur Fassung %3. Bitte das Programm aktualisieren.</source>
      <translation>The archive %1 is of version %2; this program knows only version %3. Please update the program.</translation>
    </message>
    <message>
      <source>sqlite: nennt keine Archivdatei (sqlite:PFAD)</source>
      <translation>sqlite: names no archive file (sqlite:PATH)</translation>
    </message>
    <message>
      <source>Kein Archiv: "%1" (erwartet sqlite:PFAD oder postgresql://…)</source>
      <translation>No archive: "%1" (expected sqlite:PATH or postgresql://…)</translation>
    </message>
    <message>
      <source>Die Verbindungsangabe enthält ein Passwort. Sonavel speichert keine Passwörter in den Einstellungen: Bitte das Passwort in ~/.pgpass, in der Datei von PGPASSFILE oder in einer Dienstdatei (pg_service.conf) hinterlegen und hier weglassen.</source>
      <translation>The connection string holds a password. Sonavel keeps no passwords in its settings: please put the password into ~/.pgpass, the file PGPASSFILE names or a service file (pg_service.conf), and leave it out here.</translation>
    </message>
    <message>
      <source>Keine Verbindungsangabe für einen PostgreSQL-Server: %1</source>
      <translation>Not a connection string for a PostgreSQL server: %1</translation>
    </message>
    <message>
      <source>Die Einstellungen können nicht gespeichert werden: kein Einstellungsschlüssel.</source>
      <translation>The settings cannot be saved: there is no settings key.</translation>
    </message>
    <message>
      <source>%1 %2 · PTA4 L %3 / R %4 dB HL · %5</source>
      <translation>%1 %2 · PTA4 L %3 / R %4 dB HL · %5</translation>
    </message>
    <message>
      <source>ohne Bewertung</source>
      <translation>not rated</translation>
    </message>
    <message>
      <source>gut</source>
      <translation>good</translation>
    </message>
    <message>
      <source>fraglich</source>
      <translation>questionable</translation>
    </message>
    <message>
      <source>unzuverlässig</source>
      <translation>unreliable</translation>
    </message>
    <message>
      <source>Wiederholung</source>
      <translation>Retest</translation>
    </message>
    <message>
      <source>Datei</source>
      <translation>File</translation>
    </message>
    <message>
      <source>%1: mittlere Verschiebung bei 2, 3 und 4 kHz %2 dB – Standardschwellenverschiebung (OSHA), aufzeichnungspflichtig (Mittel %3 dB HL)</source>
      <translation>%1: mean shift at 2, 3 and 4 kHz %2 dB – standard threshold shift (OSHA), recordable (mean %3 dB HL)</translation>
    </message>
    <message>
      <source>%1: mittlere Verschiebung bei 2, 3 und 4 kHz %2 dB – Standardschwellenverschiebung (OSHA)</source>
      <translation>%1: mean shift at 2, 3 and 4 kHz %2 dB – standard threshold shift (OSHA)</translation>
    </message>
    <message>
      <source>%1: mittlere Verschiebung bei 2, 3 und 4 kHz %2 dB – keine Standardschwellenverschiebung</source>
      <translation>%1: mean shift at 2, 3 and 4 kHz %2 dB – no standard threshold shift</translation>
    </message>
    <message>
      <source>%1: Verschiebung bei 2, 3 und 4 kHz nicht bestimmbar</source>
      <translation>%1: the shift at 2, 3 and 4 kHz cannot be determined</translation>
    </message>
    <message>
      <source>%1: NIOSH-Kriterium (15 dB oder mehr) bei %2 Hz</source>
      <translation>%1: NIOSH criterion (15 dB or more) at %2 Hz</translation>
    </message>
    <message>
      <source>Mit Alterskorrektur nach OSHA Anhang F.</source>
      <translation>Age-corrected (OSHA Appendix F).</translation>
    </message>
    <message>
      <source>Ohne Alterskorrektur.</source>
      <translation>Without age correction.</translation>
    </message>
    <message>
      <source>Unbekannter Fehler</source>
      <translation>Unknown error</translation>
    </message>
    <message>
      <source>Der Druckauftrag konnte nicht abgeschlossen werden.</source>
      <translation>The print job could not be completed.</translation>
    </message>
    <message>
      <source>--demo: --listener muss never, always oder thresholds sein</source>
      <translation>--demo: --listener must be never, always or thresholds</translation>
    </message>
    <message>
      <source>--demo: --slope muss größer als 0 sein</source>
      <translation>--demo: --slope must be greater than 0</translation>
    </message>
    <message>
      <source>--demo: --seed erwartet eine ganze Zahl</source>
      <translation>--demo: --seed expects a whole number</translation>
    </message>
    <message>
      <source>--demo: --false-alarm und --lapse ergeben mehr als 1</source>
      <translation>--demo: --false-alarm and --lapse add up to more than 1</translation>
    </message>
    <message>
      <source> - Demonstration mit simulierter Soundkarte und Testperson</source>
      <translation> - Demonstration with a simulated sound card and test person</translation>
    </message>
    <message>
      <source>Farbe</source>
      <translation>Colour</translation>
    </message>
    <message>
      <source>Druckereinstellungen</source>
      <translation>Printer Setup</translation>
    </message>
    <message>
      <source>Drucken</source>
      <translation>Print</translation>
    </message>
    <message>
      <source>Dateiname Kalibierung: </source>
      <translation>Calibration file name: </translation>
    </message>
    <message>
      <source>Status Reaktionstaster</source>
      <translation>Response button status</translation>
    </message>
    <message>
      <source>Sonavel - Hilfe</source>
      <translation>Sonavel - Help</translation>
    </message>
    <message>
      <source>&lt; Zurück</source>
      <translation>&lt; Back</translation>
    </message>
    <message>
      <source>Vor &gt;</source>
      <translation>Forward &gt;</translation>
    </message>
    <message>
      <source>&amp;Datei</source>
      <translation>&amp;File</translation>
    </message>
    <message>
      <source>&amp;Neu</source>
      <translation>&amp;New</translation>
    </message>
    <message>
      <source>&amp;Öffnen</source>
      <translation>&amp;Open</translation>
    </message>
    <message>
      <source>&amp;Speichern</source>
      <translation>&amp;Save</translation>
    </message>
    <message>
      <source>&amp;Archiv …</source>
      <translation>&amp;Archive …</translation>
    </message>
    <message>
      <source>&amp;Druckereinstellungen</source>
      <translation>P&amp;rinter Setup</translation>
    </message>
    <message>
      <source>&amp;Drucken</source>
      <translation>&amp;Print</translation>
    </message>
    <message>
      <source>&amp;Einstellungen</source>
      <translation>S&amp;ettings</translation>
    </message>
    <message>
      <source>&amp;Kalibrierung</source>
      <translation>&amp;Calibration</translation>
    </message>
    <message>
      <source>&amp;Hörtest</source>
      <translation>Hearing &amp;Test</translation>
    </message>
    <message>
      <source>Kalibrierungsdaten &amp;laden</source>
      <translation>&amp;Load Calibration Data</translation>
    </message>
    <message>
      <source>&amp;Neue Kalibrierung nach Gehör</source>
      <translation>&amp;New Calibration by Ear</translation>
    </message>
    <message>
      <source>Kalibrierung nach Gehör &amp;testen oder wiederholen</source>
      <translation>&amp;Check or Repeat Calibration by Ear</translation>
    </message>
    <message>
      <source>Kalibrierungsinformationen &amp;anzeigen</source>
      <translation>Show Calibration &amp;Information</translation>
    </message>
    <message>
      <source>Kompatibilitätstest</source>
      <translation>Compatibility Test</translation>
    </message>
    <message>
      <source>&amp;Neuen Test durchführen</source>
      <translation>Run &amp;New Test</translation>
    </message>
    <message>
      <source>Test &amp;wiederholen (Nur Ausreißer)</source>
      <translation>&amp;Retest (Outliers Only)</translation>
    </message>
    <message>
      <source>Testergebnisse anzeigen</source>
      <translation>View Test Results</translation>
    </message>
    <message>
      <source>&amp;Bericht als PDF speichern …</source>
      <translation>Save Report as P&amp;DF…</translation>
    </message>
    <message>
      <source>&amp;Vergleichen mit …</source>
      <translation>&amp;Compare with…</translation>
    </message>
    <message>
      <source>&amp;Hilfe</source>
      <translation>&amp;Help</translation>
    </message>
    <message>
      <source>&amp;Hilfe Hauptbildschirm</source>
      <translation>Main Window &amp;Help</translation>
    </message>
    <message>
      <source>Erste Schritte</source>
      <translation>Getting Started</translation>
    </message>
    <message>
      <source>&amp;Über dieses Programm</source>
      <translation>&amp;About This Program</translation>
    </message>
    <message>
      <source>Email an den Autor</source>
      <translation>Email the Author</translation>
    </message>
    <message>
      <source> Audiogramm </source>
      <translation> Audiogram </translation>
    </message>
    <message>
      <source> Hörschwellenwerte [dB] </source>
      <translation> Threshold values [dB] </translation>
    </message>
    <message>
      <source> Persönliche Daten </source>
      <translation> Personal Data </translation>
    </message>
    <message>
      <source>Vorname:</source>
      <translation>First name:</translation>
    </message>
    <message>
      <source>Nachname:</source>
      <translation>Last name:</translation>
    </message>
    <message>
      <source>Abteilung:</source>
      <translation>Dept.:</translation>
    </message>
    <message>
      <source>Referenznummer:</source>
      <translation>Reference number:</translation>
    </message>
    <message>
      <source>Geboren:</source>
      <translation>Born:</translation>
    </message>
    <message>
      <source>Bemerkung:</source>
      <translation>Comment:</translation>
    </message>
    <message>
      <source>Audiogramme (*.aud *.AUD *.Aud)</source>
      <translation>Audiograms (*.aud *.AUD *.Aud)</translation>
    </message>
    <message>
      <source>Bericht als PDF speichern</source>
      <translation>Save Report as PDF</translation>
    </message>
    <message>
      <source>Warnung</source>
      <translation>Warning</translation>
    </message>
    <message>
      <source>Fehler</source>
      <translation>Error</translation>
    </message>
    <message>
      <source>Bestätigen</source>
      <translation>Confirm</translation>
    </message>
    <message>
      <source>&amp;Ja</source>
      <translation>&amp;Yes</translation>
    </message>
    <message>
      <source>&amp;Nein</source>
      <translation>&amp;No</translation>
    </message>
    <message>
      <source>Ergebnisse und Statistik</source>
      <translation>Results and Statistics</translation>
    </message>
    <message>
      <source>Hörschwellen</source>
      <translation>Thresholds</translation>
    </message>
    <message>
      <source>Statistik</source>
      <translation>Statistics</translation>
    </message>
    <message>
      <source>Einordnung</source>
      <translation>Classification</translation>
    </message>
    <message>
      <source>Hörschwelle</source>
      <translation>Threshold</translation>
    </message>
    <message>
      <source>Links</source>
      <translation>Left</translation>
    </message>
    <message>
      <source>Rechts</source>
      <translation>Right</translation>
    </message>
    <message>
      <source>Hörtest läuft</source>
      <translation>Hearing test in progress</translation>
    </message>
    <message>
      <source>Testverfahren</source>
      <translation>Test Procedure</translation>
    </message>
    <message>
      <source>Hardware</source>
      <translation>Hardware</translation>
    </message>
    <message>
      <source>Dateien</source>
      <translation>Files</translation>
    </message>
    <message>
      <source>Diagramm</source>
      <translation>Chart</translation>
    </message>
    <message>
      <source>Calibration</source>
      <translation>Calibration</translation>
    </message>
    <message>
      <source>Bildschirmschoner unterdrücken</source>
      <translation>Suppress the screen saver</translation>
    </message>
    <message>
      <source>Testfrequenzen</source>
      <translation>Test frequencies</translation>
    </message>
    <message>
      <source>Testparameter</source>
      <translation>Test parameters</translation>
    </message>
    <message>
      <source>Sonstiges</source>
      <translation>Other</translation>
    </message>
    <message>
      <source>Probelauf</source>
      <translation>Practice run</translation>
    </message>
    <message>
      <source>1kHz wiederholen</source>
      <translation>Repeat 1kHz</translation>
    </message>
    <message>
      <source>Linkes Ohr zuerst</source>
      <translation>Left ear first</translation>
    </message>
    <message>
      <source>Autom. Testwiederholung</source>
      <translation>Auto retest</translation>
    </message>
    <message>
      <source>Kontrolldarbietungen ohne Ton</source>
      <translation>Silent check presentations</translation>
    </message>
    <message>
      <source>Signal- dauer</source>
      <translation>Tone duration</translation>
    </message>
    <message>
      <source>Lücken- dauer</source>
      <translation>Gap duration</translation>
    </message>
    <message>
      <source>Pegel- schritt</source>
      <translation>Level step</translation>
    </message>
    <message>
      <source>Anfangs- pegel</source>
      <translation>Start level</translation>
    </message>
    <message>
      <source>Sekunden oder</source>
      <translation>seconds or</translation>
    </message>
    <message>
      <source>Richtungswechsel.</source>
      <translation>reversals.</translation>
    </message>
    <message>
      <source>Soundkarte für Hörtest</source>
      <translation>Sound card for the hearing test</translation>
    </message>
    <message>
      <source>Dazugehöriger Lautstärketreiber</source>
      <translation>Associated volume driver</translation>
    </message>
    <message>
      <source>Windows Multimedia-Optionen</source>
      <translation>Sound settings</translation>
    </message>
    <message>
      <source>Einstellungen Reaktionstaster</source>
      <translation>Response button</translation>
    </message>
    <message>
      <source>STRG-Taste</source>
      <translation>Ctrl key</translation>
    </message>
    <message>
      <source>Joystick (empfohlen)</source>
      <translation>Joystick (recommended)</translation>
    </message>
    <message>
      <source>Windows Joystick-Optionen</source>
      <translation>Joystick settings</translation>
    </message>
    <message>
      <source>Testen Sie hier den Reaktionstaster (Joystick) hier. Falls der rote Punkt unkontrolliert an und aus geht oder permanent rot ist, funktioniert Ihr Gerät wahrscheinlich nicht.</source>
      <translation>Test the response button (joystick) here. If the red dot goes on and off by itself or stays red, your device is probably not working.</translation>
    </message>
    <message>
      <source>Laufwerk:</source>
      <translation>Drive:</translation>
    </message>
    <message>
      <source>Arbeitsverzeichnis</source>
      <translation>Working directory</translation>
    </message>
    <message>
      <source>Vorgeschlagener Dateiname</source>
      <translation>Suggested file name</translation>
    </message>
    <message>
      <source>Enthält Nachname</source>
      <translation>Includes last name</translation>
    </message>
    <message>
      <source>Enthält Vorname</source>
      <translation>Includes first name</translation>
    </message>
    <message>
      <source>Enthält Referenz-Nr.</source>
      <translation>Includes reference no.</translation>
    </message>
    <message>
      <source>Enthält Abteilung</source>
      <translation>Includes department</translation>
    </message>
    <message>
      <source>Enthält Geburtsdatum</source>
      <translation>Includes date of birth</translation>
    </message>
    <message>
      <source>Enthält Testdatum</source>
      <translation>Includes test date</translation>
    </message>
    <message>
      <source>Enthält Testzeit</source>
      <translation>Includes test time</translation>
    </message>
    <message>
      <source>Diagrammberechnung</source>
      <translation>Chart</translation>
    </message>
    <message>
      <source>Pegelverlauf anzeigen</source>
      <translation>Show level trace</translation>
    </message>
    <message>
      <source>Hörschwellen anzeigen</source>
      <translation>Show thresholds</translation>
    </message>
    <message>
      <source>Ungenaue Ergebnisse schraffieren</source>
      <translation>Hatch inaccurate results</translation>
    </message>
    <message>
      <source>Erste Umkehrung verwerfen</source>
      <translation>Discard first reversal</translation>
    </message>
    <message>
      <source>Audiogram in Echtzeit aktualisieren</source>
      <translation>Update audiogram in real time</translation>
    </message>
    <message>
      <source>Diagrammfarben</source>
      <translation>Chart colours</translation>
    </message>
    <message>
      <source>Kalibrierungsdatei automatisch beim Start laden</source>
      <translation>Load calibration file automatically at start</translation>
    </message>
    <message>
      <source>Datei auswählen</source>
      <translation>Select file</translation>
    </message>
    <message>
      <source>Dateiname der Kalibrierung im Audiogramm drucken</source>
      <translation>Print the calibration file name on the audiogram</translation>
    </message>
    <message>
      <source>BItte wählen Sie die Soundkarte aus, mit der Sie testen möchten</source>
      <translation>Please choose the sound card you want to test with</translation>
    </message>
    <message>
      <source>Jede Soundkarte hat entsprechende Lautstärkeregler. Bitte wählen Sie den zugehörigen aus.</source>
      <translation>Every sound card has its own volume controls. Please choose the mixer that belongs to it.</translation>
    </message>
  </context>
</TS>
