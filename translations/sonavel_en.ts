<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB" sourcelanguage="de_DE">
  <context>
    <name>Sonavel</name>
    <message>
      <source> - Demonstration mit simulierter Soundkarte und Testperson</source>
      <translation> - Demonstration with a simulated sound card and test person</translation>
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
      <translation>Department:</translation>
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
      <source>Vergleichen mit</source>
      <translation>Compare with</translation>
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
      <source>Hilfe</source>
      <translation>Help</translation>
    </message>
    <message>
      <source>Drucken</source>
      <translation>Print</translation>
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
  </context>
</TS>
