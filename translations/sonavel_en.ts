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
      <source>Schließen</source>
      <translation>Close</translation>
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
      <source>Keine Audiokarte gefunden! Test und Kalibrierung nicht verfügbar</source>
      <translation>No sound card found! Test and calibration are not available</translation>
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
      <source>Vergleichen mit</source>
      <translation>Compare with</translation>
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
      <source>Abbrechen</source>
      <translation>Cancel</translation>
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
      <source>Referenznummer</source>
      <translation>Reference number</translation>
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
      <source>Keine Kalibrierung geladen: die Pegel beruhen auf der Annahme, dass Vollaussteuerung 70 dB HL ergibt.</source>
      <translation>No calibration loaded: the levels assume that digital full scale gives 70 dB HL.</translation>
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
      <source>Testdauer pro Frequenz</source>
      <translation>Test time per frequency</translation>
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
      <source>Keine Datei ausgewählt</source>
      <translation>No file selected</translation>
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
      <source>%1 dB HL</source>
      <translation>%1 dB HL</translation>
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
      <source>Rechts: %1</source>
      <translation>Right: %1</translation>
    </message>
    <message>
      <source>Links: %1</source>
      <translation>Left: %1</translation>
    </message>
    <message>
      <source>Standard-Schwellenverschiebung (Mittel 2/3/4 kHz ab +10 dB): rechts %1, links %2</source>
      <translation>Standard threshold shift (mean of 2/3/4 kHz +10 dB or more): right %1, left %2</translation>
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
      <source>Änderung um 15 dB oder mehr: %1</source>
      <translation>Changed by 15 dB or more: %1</translation>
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
  </context>
</TS>
