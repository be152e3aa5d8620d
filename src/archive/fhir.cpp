#include "archive/fhir.h"

#include <cstdio>

#include "archive/json_value.h"
#include "results/reliability.h"
#include "results/report.h"

namespace sonavel {

namespace {

JsonValue Coding(const char* system, const std::string& code, const std::string& display = "") {
  JsonValue c = JsonValue::MakeObject();
  c.Set("system", system).Set("code", code);
  if (!display.empty()) c.Set("display", display);
  return c;
}

JsonValue Concept(JsonValue coding, const std::string& text) {
  JsonValue c = JsonValue::MakeObject();
  c.Set("coding", JsonValue::Array{std::move(coding)});
  if (!text.empty()) c.Set("text", text);
  return c;
}

JsonValue Reference(const Uuid& id) { return JsonValue::MakeObject().Set("reference", "urn:uuid:" + id.Text()); }

JsonValue ExamCategory() {
  return JsonValue::Array{
      Concept(Coding("http://terminology.hl7.org/CodeSystem/observation-category", "exam", "Exam"), "")};
}

JsonValue Method() { return Concept(Coding(SonavelCodeSystem, "automated", "automated"), "automated"); }

// A dateTime with its zone when the machine knew it; the date alone otherwise (FHIR wants a
// zone with every time of day).
std::optional<std::string> Effective(const ArchivedTest& t) {
  if (!t.TestedAt) return std::nullopt;
  if (!t.Environment.UtcOffsetMinutes) return IsoDate(t.TestedAt->Day);
  const int32_t off = *t.Environment.UtcOffsetMinutes;
  char zone[16];
  std::snprintf(zone, sizeof zone, "%c%02d:%02d", off < 0 ? '-' : '+', std::abs(off) / 60, std::abs(off) % 60);
  return IsoDateTime(*t.TestedAt) + zone;
}

const char* VerdictCode(ReliabilityVerdict v) {
  switch (v) {
    case ReliabilityVerdict::Good: return "good";
    case ReliabilityVerdict::Questionable: return "questionable";
    case ReliabilityVerdict::Unreliable: return "unreliable";
  }
  return "good";
}

JsonValue Entry(const Uuid& id, JsonValue resource) {
  return JsonValue::MakeObject().Set("fullUrl", "urn:uuid:" + id.Text()).Set("resource", std::move(resource));
}

}  // namespace

const AudiometryMemberCode* MemberCodeOf(int32_t hz) {
  for (const AudiometryMemberCode& c : AudiometryMemberCodes)
    if (c.Hz == hz) return &c;
  return nullptr;
}

std::string FhirBundle(const ArchivedTest& t, PersonSex sex) {
  const Uuid patientId = t.PersonId;
  const Uuid deviceId = NameUuid(t.Id, "device");
  const Uuid panelId = NameUuid(t.Id, "panel");
  const std::optional<std::string> effective = Effective(t);

  JsonValue patient = JsonValue::MakeObject();
  patient.Set("resourceType", "Patient").Set("id", patientId.Text());
  if (!t.Personal.ReferenceNumber.empty())
    patient.Set("identifier",
                JsonValue::Array{JsonValue::MakeObject()
                                     .Set("system", "urn:sonavel:reference-number")
                                     .Set("value", t.Personal.ReferenceNumber)});
  // FHIR has no empty strings: a part that is empty is left out.
  const std::string fullName =
      t.Personal.FirstName + (t.Personal.FirstName.empty() || t.Personal.LastName.empty() ? "" : " ") +
      t.Personal.LastName;
  if (!fullName.empty()) {
    JsonValue name = JsonValue::MakeObject();
    if (!t.Personal.LastName.empty()) name.Set("family", t.Personal.LastName);
    if (!t.Personal.FirstName.empty()) name.Set("given", JsonValue::Array{t.Personal.FirstName});
    name.Set("text", fullName);
    patient.Set("name", JsonValue::Array{name});
  }
  if (sex != PersonSex::Unknown) patient.Set("gender", sex == PersonSex::Male ? "male" : "female");
  patient.Set("birthDate", IsoDate(t.Personal.DateOfBirth));

  JsonValue device = JsonValue::MakeObject();
  device.Set("resourceType", "Device").Set("id", deviceId.Text());
  JsonValue names = JsonValue::MakeArray();
  const std::string soundcard =
      t.Calibration && !t.Calibration->Header.Soundcard.empty() ? t.Calibration->Header.Soundcard : t.Environment.MixerDevice;
  if (!soundcard.empty()) names.Push(JsonValue::MakeObject().Set("name", soundcard).Set("type", "model-name"));
  if (!t.Environment.OutputDevice.empty())
    names.Push(JsonValue::MakeObject().Set("name", t.Environment.OutputDevice).Set("type", "user-friendly-name"));
  if (t.Calibration && !t.Calibration->Header.Headphones.empty())
    names.Push(JsonValue::MakeObject().Set("name", t.Calibration->Header.Headphones).Set("type", "other"));
  if (!soundcard.empty() || !t.Environment.OutputDevice.empty() || (t.Calibration && !t.Calibration->Header.Headphones.empty()))
    device.Set("deviceName", names);
  device.Set("type", JsonValue::MakeObject().Set("text", "PC-Audiometer: Soundkarte und Kopfhörer"));
  if (!t.Environment.ProgramVersion.empty())
    device.Set("version", JsonValue::Array{JsonValue::MakeObject().Set("value", "Sonavel " + t.Environment.ProgramVersion)});
  JsonValue deviceNotes = JsonValue::MakeArray();
  if (t.Calibration) {
    const CalibrationHeader& h = t.Calibration->Header;
    std::string note = "Kalibrierung nach Gehör vom " + h.CalibrationDate + " " + h.CalibrationTime;
    if (!h.Headphones.empty()) note += "; Kopfhörer: " + h.Headphones;
    if (!h.Person.empty()) note += "; kalibriert von: " + h.Person;
    if (!t.Calibration->FileSha256.empty()) note += "; SHA-256 der Kalibrierungsdatei: " + t.Calibration->FileSha256;
    deviceNotes.Push(JsonValue::MakeObject().Set("text", note));
  } else {
    deviceNotes.Push(JsonValue::MakeObject().Set("text", "Die Kalibrierung dieses Tests ist nicht festgehalten."));
  }
  device.Set("note", deviceNotes);

  auto observation = [&](const Uuid& id) {
    JsonValue o = JsonValue::MakeObject();
    o.Set("resourceType", "Observation").Set("id", id.Text()).Set("status", "final").Set("category", ExamCategory());
    return o;
  };
  auto common = [&](JsonValue& o) {
    o.Set("subject", Reference(patientId));
    if (effective) o.Set("effectiveDateTime", *effective);
    if (!t.StoredAt.empty()) o.Set("issued", t.StoredAt);
  };

  JsonValue entries = JsonValue::MakeArray();
  JsonValue members = JsonValue::MakeArray();
  std::vector<JsonValue> memberEntries;
  for (int32_t e = 0; e < EarCount; ++e) {
    for (int32_t slot = 0; slot < MeasuredSlotCount; ++slot) {
      const int32_t hz = RecordSlotFrequency(t.Frequencies, slot);
      const AudiometryMemberCode* code = MemberCodeOf(hz);
      const bool result = t.Audiogram.HasResult(e, slot);
      const bool noResponse = NoResponseAtCeiling(t.Audiogram, e, slot);
      if (!code || (!result && !noResponse)) continue;
      const Uuid id = NameUuid(t.Id, (e == LeftEar ? "L" : "R") + std::to_string(hz));
      const std::string earText = e == LeftEar ? "links" : "rechts";
      JsonValue o = observation(id);
      o.Set("code", Concept(Coding(code->System, e == LeftEar ? code->Left : code->Right),
                            "Hörschwelle " + earText + " " + std::to_string(hz) + " Hz (Luftleitung)"));
      common(o);
      JsonValue interpretation = JsonValue::MakeArray();
      bool interpreted = false;
      if (result) {
        o.Set("valueQuantity", JsonValue::MakeObject()
                                   .Set("value", t.Audiogram.Threshold[e][slot])
                                   .Set("unit", "dB HL")
                                   .Set("system", UcumSystem)
                                   .Set("code", "dB"));
      } else {
        interpretation.Push(Concept(Coding(SonavelCodeSystem, "no-response", "no response"),
                                    "Keine Antwort bis " + std::to_string(ReportCeiling) + " dB HL"));
        interpreted = true;
      }
      if (t.RunReliability)
        for (const CrossHearingMark& m : t.RunReliability->CrossHearing)
          if (m.Ear == e && m.Frequency == hz) {
            interpretation.Push(Concept(Coding(SonavelCodeSystem, "cross-hearing-possible", "cross-hearing possible"),
                                        "Überhören möglich – Vertäubung nötig"));
            interpreted = true;
          }
      if (interpreted) o.Set("interpretation", interpretation);
      o.Set("bodySite", JsonValue::MakeObject().Set("text", e == LeftEar ? "linkes Ohr" : "rechtes Ohr"));
      o.Set("method", Method());
      o.Set("device", Reference(deviceId));
      members.Push(Reference(id));
      memberEntries.push_back(Entry(id, std::move(o)));
    }
  }

  JsonValue panel = observation(panelId);
  panel.Set("code", Concept(Coding(LoincSystem, AudiometryPanelCode), "Reintonaudiometrie (Luftleitung)"));
  common(panel);
  panel.Set("method", Method());
  panel.Set("device", Reference(deviceId));
  panel.Set("hasMember", members);
  JsonValue notes = JsonValue::MakeArray();
  if (t.RunReliability) {
    const Reliability& r = *t.RunReliability;
    panel.Set("component",
              JsonValue::Array{JsonValue::MakeObject()
                                   .Set("code", Concept(Coding(SonavelCodeSystem, "reliability", "reliability verdict"),
                                                        "Zuverlässigkeit der Antworten"))
                                   .Set("valueCodeableConcept",
                                        Concept(Coding(SonavelCodeSystem, VerdictCode(r.Verdict)), VerdictWord(r.Verdict)))});
    std::string text = std::string("Zuverlässigkeit: ") + VerdictWord(r.Verdict);
    for (const std::string& reason : r.Reasons) text += "; " + reason;
    notes.Push(JsonValue::MakeObject().Set("text", text));
  } else {
    notes.Push(JsonValue::MakeObject().Set("text", "Kein Testablauf aufgezeichnet: keine Zuverlässigkeitsbewertung."));
  }
  panel.Set("note", notes);

  entries.Push(Entry(patientId, std::move(patient)));
  entries.Push(Entry(deviceId, std::move(device)));
  entries.Push(Entry(panelId, std::move(panel)));
  for (JsonValue& m : memberEntries) entries.Push(std::move(m));

  JsonValue bundle = JsonValue::MakeObject();
  bundle.Set("resourceType", "Bundle").Set("id", t.Id.Text()).Set("type", "collection");
  if (!t.StoredAt.empty()) bundle.Set("timestamp", t.StoredAt);
  bundle.Set("entry", entries);
  return bundle.Dump() + "\n";
}

}  // namespace sonavel
