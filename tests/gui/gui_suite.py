#!/usr/bin/python3
"""The GUI suite: the real program on a virtual desktop with a window manager, worked with the
keyboard and the mouse as a person would. One case per call:

    gui_suite.py BUILD_DIR CASE      runs one case (exit 0 passed, 1 failed, 77 skipped)
    gui_suite.py --list              names the cases

A failed case leaves a picture of the screen and the program's log in its work folder and says
where.
"""

import os
import re
import signal
import stat
import subprocess
import sys
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sonavel_gui as g  # noqa: E402
from sonavel_gui import check, key, wait_until  # noqa: E402

MAIN = "Sonavel 2.1"
SETTINGS = "Sonavel Settings"
CASES = {}


def case(f):
    CASES[f.__name__] = f
    return f


# The main window's caption carries the names of the person tested once there are any.
MAIN_RE = re.compile(r"^Sonavel 2\.1( - .*)?$")
MAIN_X = "^Sonavel 2.1( - .*)?$"  # the same for xdotool


def start(d, *args, **kw):
    p = d.start_program("--no-splash", *args, **kw)
    main = p.window(MAIN_RE)
    wait_until(lambda: MAIN_RE.match(g.active_window_name()), 10, "the main window to take the keyboard")
    return p, main


def open_settings(p, main):
    g.menu(p, main, "Datei", "Einstellungen")
    st = p.window(SETTINGS)
    wait_until(lambda: g.active_window_name() == SETTINGS, 5, "the settings window to take the keyboard")
    return st


def settings_field(st, index):
    fields = st.find_all("text")
    return fields[index]


def focus_by_tab(window, target, limit=60):
    """Tabs through the window until `target` has the keyboard."""
    for _ in range(limit):
        if target.is_focused():
            return
        key("Tab")
    raise g.CaseFailure(f"Tab never reached {target!r}")


# -----------------------------------------------------------------------------------------------

HELP = "Sonavel - Hilfe"


def help_topic(p, title=HELP):
    """The title of the topic the help window shows (its entry in the topic list)."""
    w = p.window(title)
    lst = w.find("list")
    selected = [i for i in lst.find_all("list item") if "selected" in i.states()]
    return selected[0].name if selected else ""


@case
def settings_return_and_escape(d):
    """Return presses the focused button of the settings window, else OK; Escape is Abbrechen."""
    d.install_key()
    p, main = start(d)

    def edit_step(st, value):
        step = settings_field(st, 2)  # "Pegelschritt"
        step.click()
        key("ctrl+a")
        g.type_text(value)
        return step

    # Return on a focused "Abbrechen" discards the edit.
    st = open_settings(p, main)
    edit_step(st, "4")
    focus_by_tab(st, st.find("push button", "Abbrechen"))
    key("Return")
    p.no_window(SETTINGS)
    check(d.key_value("Level Steps (dB)") == '"3"', f"Abbrechen stored the edit: {d.key_value('Level Steps (dB)')}")

    # Return on a focused "Hilfe" opens the page's help and stores nothing.
    st = open_settings(p, main)
    edit_step(st, "5")
    focus_by_tab(st, st.find("push button", "Hilfe"))
    key("Return")
    p.window(HELP)
    check(st.is_showing(), "Return on Hilfe closed the settings window")
    wait_until(lambda: g.on_top_of(g.exactly(HELP), g.exactly(SETTINGS)), 5, "the help to open over the settings window")
    check(d.key_value("Level Steps (dB)") == '"3"', "Return on Hilfe stored the settings")
    g.close_window(g.exactly(HELP))
    p.no_window(HELP)

    # Escape is Abbrechen: the edit is gone, also from the window.
    g.xdotool("windowactivate", "--sync", g.visible_windows(g.exactly(SETTINGS))[0])
    key("Escape")
    p.no_window(SETTINGS)
    st = open_settings(p, main)
    check(settings_field(st, 2).text() == "3", f"Escape kept the edit: {settings_field(st, 2).text()}")

    # Return in a field is OK: stored.
    edit_step(st, "2")
    key("Return")
    p.no_window(SETTINGS)
    check(d.key_value("Level Steps (dB)") == '"2"', f"Return in a field did not store: {d.key_value('Level Steps (dB)')}")


def box_of(p, owner_title, text_part):
    """A message box that must belong to `owner_title`: on top of it, enabled, with the keyboard.
    Return then closes it and the owner has the keyboard again."""
    box = p.message_box(text_part)
    check(box.is_enabled(), f"the box {text_part!r} is disabled")
    wait_until(lambda: g.active_window_name() == box.name, 5, f"the box {text_part!r} to take the keyboard")
    check(g.on_top_of(g.exactly(box.name), g.exactly(owner_title)),
          f"the box {text_part!r} stands under {owner_title!r}")
    key("Return")
    wait_until(lambda: not box.is_showing(), 5, f"Return to close the box {text_part!r}")
    wait_until(lambda: g.active_window_name() == owner_title, 5, f"{owner_title!r} to take the keyboard back")


@case
def boxes_belong_to_the_window_that_raised_them(d):
    """A box from the settings window or the wizard stands on it, enabled, with the keyboard."""
    d.install_key()
    p, main = start(d)
    st = open_settings(p, main)
    st.find("page tab", "Hardware").click()
    st.find("push button", "Windows Multimedia-Optionen").click()
    box_of(p, SETTINGS, "pavucontrol")
    key("Escape")
    p.no_window(SETTINGS)

    # The wizard: a known threshold it cannot play.
    g.menu(p, main, "Kalibrierung", "Neue Kalibrierung nach Gehör")
    question = p.message_box("Kompatibilität der Soundkarte")
    question.find("push button", "Nein").click()
    reference = p.message_box("Referenz benutzen")
    reference.find("push button", "Ja").click()
    wizard = p.window(re.compile("^Kalibrierung per Gehör"))
    threshold = wizard.find("text")
    threshold.click()
    key("ctrl+a")
    g.type_text("99")
    wizard.find("push button", "Ein").click()
    box_of(p, wizard.name, "Hörschwelle über 70 dB")
    key("Escape")  # Abbrechen on the first page
    p.no_window(re.compile("^Kalibrierung per Gehör"))


@case
def a_box_of_the_main_window_is_its_own_after_help_from_the_settings(d):
    """The help asked for in the settings window stands on top only while they are open: a box
    the main window raises afterwards is the main window's (its transient, on top, with the
    keyboard, and blocking it), not the help window's."""
    d.install_key()
    p, main = start(d)
    open_settings(p, main)
    key("F1")
    p.window(HELP)
    wait_until(lambda: g.on_top_of(g.exactly(HELP), g.exactly(SETTINGS)), 5, "the help to open over the settings")
    activate(SETTINGS)
    key("Escape")
    p.no_window(SETTINGS)
    wait_until(lambda: not g.stays_on_top(g.exactly(HELP)), 5, "the help to leave the top with the settings gone")
    activate(MAIN)
    key("F5")  # no calibration yet: the main window asks about it
    box = p.message_box("zunächst kalibriert werden")
    box_id = g.window_id(g.exactly(box.name))
    check(g.transient_for(box_id) == g.window_id(MAIN_X),
          f"the box is a transient of {g.transient_for(box_id)}, not of the main window")
    check(box.is_enabled(), "the box is disabled")
    wait_until(lambda: g.active_window_id() == str(box_id), 5, "the box to take the keyboard")
    check(g.on_top_of(g.exactly(box.name), MAIN_X), "the box stands under the main window")
    check(g.on_top_of(g.exactly(box.name), g.exactly(HELP)), "the box stands under the help window")
    key("Escape")  # Nein
    wait_until(lambda: not box.is_showing(), 5, "Escape to close the box")
    wait_until(lambda: MAIN_RE.match(g.active_window_name()), 5, "the main window to take the keyboard back")


def choose_colour(p, html):
    """Qt's colour dialog: types the colour into its HTML field and takes it with OK."""
    dialog = p.window(re.compile("^Farbe"))
    wait_until(lambda: g.active_window_name() == dialog.name, 5, "the colour dialog to take the keyboard")
    field = dialog.find("text", re.compile("HTML"), timeout=3) if dialog.find_all("text", re.compile("HTML")) \
        else [t for t in dialog.find_all("text") if t.text().startswith("#")][0]
    field.click()
    key("ctrl+a")
    g.type_text(html)
    dialog.find("push button", "OK").click()
    p.no_window(re.compile("^Farbe"))


@case
def colour_list_keeps_its_entry_after_the_colour_dialog(d):
    """"Change..." recolours the chosen entry, also the second time, after the dialog closed."""
    d.install_key()
    p, main = start(d)
    st = open_settings(p, main)
    st.find("page tab", "Diagramm").click()
    colours = st.find("combo box")
    colours.click()  # the list opens
    key("Down", "Down", "Return")
    wait_until(lambda: colours.name == "Audiogramm Achsen & Gitter", 5, "the entry to be chosen")
    change = st.find("push button", "Change...")
    change.click()
    choose_colour(p, "#ff0000")
    wait_until(lambda: g.active_window_name() == SETTINGS, 5, "the settings window to take the keyboard back")
    check(colours.name == "Audiogramm Achsen & Gitter", f"the list went back to {colours.name!r}")
    change.click()
    choose_colour(p, "#00ff00")
    st.find("push button", "OK").click()
    p.no_window(SETTINGS)
    check(d.key_value("Colour Audiogram Axes & Grid") == "dword:0000ff00",
          f"the axes got {d.key_value('Colour Audiogram Axes & Grid')}")
    check(d.key_value("Colour Audiogram Reversals Left") == "dword:00800000",
          f"the left trace got {d.key_value('Colour Audiogram Reversals Left')}")


@case
def closing_the_main_window_ends_the_program(d):
    """Whatever is open (here the help and the settings window), closing the main window ends it."""
    d.install_key()
    p, main = start(d)
    key("F1")
    p.window(HELP)
    activate(MAIN)
    st = open_settings(p, main)
    g.close_window(MAIN_X)
    status = p.ended(10)
    check(status == 0, f"the program ended with status {status}")


@case
def sigterm_ends_the_program_as_closing_the_main_window_does(d):
    """The desktop's logout sends SIGTERM: the program ends at once, whatever is open (here the
    settings window), as when its main window is closed. With the drivers of a desktop with a sound
    server, so that SDL (the game controller's driver, which would take the signal for itself) is
    started as there."""
    if not os.environ.get("PULSE_SERVER"):
        raise g.Skip("needs the private sound server (tests/integration/with_pulse.sh)")
    d.install_key()
    p, main = start(d, audio="pulse")
    open_settings(p, main)
    sent = time.monotonic()
    p.proc.send_signal(signal.SIGTERM)
    status = p.ended(10)
    took = time.monotonic() - sent
    print(f"SIGTERM: the program ended after {1000 * took:.0f} ms")
    check(status == 0, f"the program ended with status {status}")
    check(took < 1.0, f"the program took {took:.2f} s to end")


@case
def field_bounds_apply_when_the_field_is_left(d):
    """A bounded field keeps what was typed while its context menu is open or another program
    has the keyboard; leaving it with Tab applies the bounds; the key stores the bounded value."""
    d.install_key()
    p, main = start(d)
    st = open_settings(p, main)
    beep = settings_field(st, 0)  # "Signaldauer", 0 to 5 s
    beep.click()
    key("ctrl+a")
    g.type_text("9")
    beep.click(button=3)  # its context menu
    time.sleep(0.5)  # Qt's own context menu of a field is not on the accessibility bus
    key("Escape")
    check(beep.text() == "9", f"the context menu applied the bounds: {beep.text()!r}")
    # Another program takes the keyboard, then the user comes back.
    other = subprocess.Popen(["xmessage", "-title", "other", "anderes Programm"], env={**d.env, "LANG": "C"})
    d.procs.append(other)
    g.xdotool("windowactivate", "--sync", str(wait_until(lambda: g.visible_windows("^other$"), 5, "the other program")[0]))
    wait_until(lambda: g.active_window_name() != SETTINGS, 5, "the other program to take the keyboard")
    check(beep.text() == "9", f"another program's focus applied the bounds: {beep.text()!r}")
    g.xdotool("windowactivate", "--sync", str(g.window_id(g.exactly(SETTINGS))))
    wait_until(lambda: beep.is_focused(), 5, "the field to have the keyboard again")
    key("Tab")
    wait_until(lambda: beep.text() == "5", 5, "Tab to apply the bounds")
    key("Return")
    p.no_window(SETTINGS)
    check(d.key_value("Pulse Duration(s)") == '"5"', f"stored {d.key_value('Pulse Duration(s)')}")


@case
def device_names_keep_their_umlauts(d):
    """A sound server's output with a long German name: the settings list cuts it to 32
    characters, never inside an umlaut. Runs on the private sound server of the audio tests."""
    if not os.environ.get("PULSE_SERVER"):
        raise g.Skip("needs the private sound server (tests/integration/with_pulse.sh)")
    name = "Kopfhörer-Ausgang Büro Südflügel Gerät"  # 38 characters, 42 bytes
    r = subprocess.run(["pactl", "load-module", "module-null-sink", "sink_name=sonavel_umlaut",
                        f"sink_properties=\"device.description='{name}'\""], capture_output=True, text=True,
                       env=d.env)
    check(r.returncode == 0, f"pactl: {r.stderr}")
    d.install_key()
    p, main = start(d, audio="pulse")
    st = open_settings(p, main)
    st.find("page tab", "Hardware").click()
    entries = [i.name for i in st.find_all("list item", showing=False)]
    wanted = "Kopfhörer-Ausgang Büro Südflügel Driver Version "
    check(any(e.startswith(wanted) for e in entries), f"no entry {wanted!r}...: {entries}")
    check(not any("\ufffd" in e for e in entries), f"an entry lost a character: {entries}")


def topic_title(d, context):
    text = open(os.path.join(d.source_dir, "help", "de", f"topic_{context:02d}.html"), encoding="utf-8").read()
    return re.search(r"<title>(.*?)</title>", text).group(1)


def f1_shows(d, p, context, where):
    key("F1")
    wanted = topic_title(d, context)
    wait_until(lambda: help_topic(p) == wanted, 5, f"F1 in {where} to show {wanted!r}")
    g.close_window(g.exactly(HELP))
    p.no_window(HELP)


def activate(title):
    """Gives the keyboard to a window, as a click on its title bar does."""
    if title == MAIN:
        g.xdotool("windowactivate", "--sync", str(g.window_id(MAIN_X)))
        wait_until(lambda: MAIN_RE.match(g.active_window_name()), 5, "the main window to take the keyboard")
        return
    g.xdotool("windowactivate", "--sync", str(g.window_id(g.exactly(title))))
    wait_until(lambda: g.active_window_name() == title, 5, f"{title!r} to take the keyboard")


def sample_audiogram(d):
    aud = d.path("Muster.aud")
    d.cli("simulate", "--out", aud, "--left", "10,10,15,15,20,25,30,40,45,55,60",
          "--right", "5,5,10,10,15,20,25,35,40,50,55")
    return aud


@case
def f1_opens_the_help_of_the_window_with_the_keyboard(d):
    """F1 opens the topic of the window that has the keyboard: the main window's, the settings
    page's, the results', the calibration windows' own."""
    cal = os.path.join(d.source_dir, "tests", "data", "full-scale.cal")
    d.install_key(values={"Reload Cal File": "dword:00000001", "Cal Filename": f'"{cal}"'})
    p, main = start(d, sample_audiogram(d))
    f1_shows(d, p, 1, "the main window")
    activate(MAIN)

    st = open_settings(p, main)
    st.find("page tab", "Hardware").click()
    f1_shows(d, p, 6, "the settings' Hardware page")
    activate(SETTINGS)
    st.find("page tab", "Diagramm").click()
    f1_shows(d, p, 9, "the settings' Diagramm page")
    activate(SETTINGS)
    key("Escape")
    p.no_window(SETTINGS)

    activate(MAIN)
    key("F8")
    p.window("Ergebnisse und Statistik")
    activate("Ergebnisse und Statistik")
    f1_shows(d, p, 24, "the results window")
    activate("Ergebnisse und Statistik")
    key("Escape")
    p.no_window("Ergebnisse und Statistik")

    activate(MAIN)
    key("ctrl+i")
    p.window("Calibration Information")
    activate("Calibration Information")
    f1_shows(d, p, 11, "the calibration information")
    activate("Calibration Information")
    key("Escape")
    p.no_window("Calibration Information")

    activate(MAIN)
    g.menu(p, main, "Kalibrierung", "Kompatibilitätstest")
    p.message_box("KOPFHÖRER AB").find("push button", "OK").click()
    p.window("Compatibility Test")
    activate("Compatibility Test")
    f1_shows(d, p, 26, "the compatibility test")
    activate("Compatibility Test")
    key("Escape")
    p.no_window("Compatibility Test")

    activate(MAIN)
    key("F4")
    p.message_box("Referenz benutzen").find("push button", "Nein").click()
    wizard = p.window(re.compile("^Kalibrierung per Gehör"))
    activate(wizard.name)
    f1_shows(d, p, 11, "the wizard")
    activate(wizard.name)
    key("Escape")
    p.no_window(re.compile("^Kalibrierung per Gehör"))


def print_dialog_to_file(p, title, pdf, confirm):
    """Qt's printer dialog: PDF output into `pdf`, taken with its `confirm` button."""
    dialog = p.window(title)
    activate(title)
    printer = dialog.find("combo box")
    check("PDF" in printer.name, f"the printer is {printer.name!r}, not a PDF file")
    field = dialog.find("text", "Ausgabedatei:")
    field.click()
    key("ctrl+a")
    g.type_text(pdf)
    dialog.find("label", "Typ:").click()  # closes the field's completion list, as a person would
    dialog.find("push button", confirm).click()
    p.no_window(title)


def pdf_text(path):
    return subprocess.run(["pdftotext", path, "-"], capture_output=True, text=True).stdout


@case
def printing_to_pdf_never_replaces_a_file_unasked(d):
    """The printer set-up chooses the printer or a PDF file without asking about a file that is
    there; the results window's Drucken prints there (or asks where when nothing is set up) and
    never replaces a file without asking."""
    d.install_key()
    p, main = start(d, sample_audiogram(d))
    first, second = d.path("Ausdruck.pdf"), d.path("Ergebnisse.pdf")

    # The results window's Drucken with nothing set up asks where to print.
    key("F8")
    results = p.window("Ergebnisse und Statistik")
    activate(results.name)
    results.find("push button", "Drucken").click()
    print_dialog_to_file(p, "Drucken", second, "Drucken")
    wait_until(lambda: os.path.exists(second), 10, "the results' PDF")
    check("Hörschwelle" in pdf_text(second), "the results' PDF has no table")
    activate(results.name)
    key("Escape")
    p.no_window(results.name)

    # Ctrl+P with its dialog.
    activate(MAIN)
    key("ctrl+p")
    print_dialog_to_file(p, "Drucken", first, "Drucken")
    wait_until(lambda: os.path.exists(first), 10, "the main window's PDF")
    check("Hörschwellenwerte" in pdf_text(first), "the main window's PDF has no threshold row")

    # The printer set-up chooses the file the results window prints to; it prints nothing, so it
    # asks nothing about the file that is there (the printout does).
    activate(MAIN)
    g.menu(p, main, "Datei", "Druckereinstellungen")
    print_dialog_to_file(p, "Druckereinstellungen", second, "OK")
    check(not [w for w in p.windows() if w.role == "alert" and w.is_showing()], "the set-up asked a question")

    # Drucken without a dialog over an existing file asks first: No keeps it, Yes replaces it.
    before = os.stat(second).st_mtime_ns
    activate(MAIN)
    key("F8")
    results = p.window("Ergebnisse und Statistik")
    activate(results.name)
    results.find("push button", "Drucken").click()
    ask = p.message_box("Ergebnisse.pdf")
    ask.find("push button", "Nein").click()
    time.sleep(0.5)
    check(os.stat(second).st_mtime_ns == before, "No replaced the file")
    activate(results.name)
    results.find("push button", "Drucken").click()
    p.message_box("Ergebnisse.pdf").find("push button", "Ja").click()
    wait_until(lambda: os.stat(second).st_mtime_ns != before, 10, "Yes to replace the file")
    check("Hörschwelle" in pdf_text(second), "the replaced PDF has no table")


TEST_WINDOW = re.compile(r"^(Real Time Audiogram|Audiogramm - )")
# A short test: 1 kHz only, tones of 0.3 s with 0.2 s pauses, a trial run first.
SHORT_TEST = {
    **{f"Test {hz}Hz": "dword:00000000" for hz in (125, 250, 500, 750, 1500, 2000, 3000, 4000, 6000, 8000)},
    "Test 1000Hz": "dword:00000001",
    "Retest @ 1kHz": "dword:00000000",
    "AutoRetest": "dword:00000000",
    "Trial Run": "dword:00000001",
    "Pulse Duration(s)": '"0,3"',  # the German number format of the desktop
    "Pause Duration(s)": '"0,2"',
    "Max. Test time(s)": '"10"',
}


def answer(p, text_part, button):
    p.message_box(text_part).find("push button", button).click()


def start_demo_test(p, main):
    """F5 in the demonstration, no instructions, the trial run started with OK."""
    activate(MAIN)
    key("F5")
    answer(p, "Bedienungsanleitung", "Nein")
    answer(p, "Übungsphase", "OK")
    return p.window(TEST_WINDOW)


def inhibits(d):
    return [c for c in d.screensaver_calls() if c[0] == "inhibit"]


def inhibit_reason(call):
    """The reason an Inhibit call gave, as the desktop shows it."""
    return " ".join(call[3:])


@case
def a_demonstration_test_holds_the_screen_saver_and_ends_by_escape_or_close(d):
    """The screen saver is held off from the start of every run, also the one after an abort;
    Escape ends the trial run; F1 in the test window opens its help; closing the main window
    during a run ends the program."""
    d.install_key(values=SHORT_TEST)
    p, main = start(d, "--demo")
    start_demo_test(p, main)
    wait_until(lambda: len(inhibits(d)) == 1, 5, "the screen saver to be held off")
    check(inhibit_reason(inhibits(d)[0]) == "Hörtest läuft", f"the reason given is {inhibits(d)[0][3:]}")
    # F1 in the test window during the run opens the listener's instructions over it.
    activate(p.window(TEST_WINDOW).name)
    key("F1")
    p.window(HELP)
    wait_until(lambda: g.on_top_of(g.exactly(HELP), TEST_WINDOW.pattern), 5, "the help to open over the test window")
    activate(p.window(TEST_WINDOW).name)
    key("Escape")  # ends the trial run at the end of its tone
    answer(p, "Reaktionstaster", "Abbrechen")
    p.no_window(TEST_WINDOW)
    wait_until(lambda: any(c[0] == "uninhibit" for c in d.screensaver_calls()), 5, "the screen saver to be let go")
    # Read once the run is over (during a run the program answers the accessibility bus only
    # between its polls); the help stays, no longer on top.
    wanted = topic_title(d, 14)
    wait_until(lambda: help_topic(p) == wanted, 5, f"F1 in the test window to show {wanted!r}")
    wait_until(lambda: not g.stays_on_top(g.exactly(HELP)), 5, "the help to leave the top with the test window gone")
    g.close_window(g.exactly(HELP))
    p.no_window(HELP)

    # The next run, after that abort, holds it off again from its start.
    start_demo_test(p, main)
    wait_until(lambda: len(inhibits(d)) == 2, 5, "the screen saver to be held off in the run after an abort")

    # Closing the main window during the run ends it, at the end of the tone that sounds, and the
    # program (a run that went on would take its ten seconds at 1 kHz).
    g.close_window(MAIN_X)
    status = p.ended(2.0 * g.TIMEOUT_SCALE)
    check(status == 0, f"the program ended with status {status}")


# During a run the program answers the accessibility bus only between its polls, one request each
# 50 ms: the case below finds every control it needs before the run and only asks their states
# during it, and finds windows through the window manager.
TEST_WINDOW_X = "^Audiogramm - "


def window_picture(d, name_regex):
    """A window as it is on the screen now."""
    out = g.xdotool("getwindowgeometry", "--shell", str(g.window_id(name_regex)))
    geometry = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
    return d.picture(int(geometry["X"]), int(geometry["Y"]), int(geometry["WIDTH"]), int(geometry["HEIGHT"]))


def run_keeps_its_pace(d, what):
    """The run goes on: within a few tones (half a second each) the test window's trace or light
    has moved. A dialog with its own event loop inside the run's wait would hold both still."""
    before = window_picture(d, TEST_WINDOW_X)
    wait_until(lambda: window_picture(d, TEST_WINDOW_X) != before, 1.5, f"the run to go on after {what}")


def no_window_appears(name_regex, seconds=1.5):
    """No window whose title matches `name_regex` shows within `seconds`."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        check(not g.visible_windows(name_regex), f"a window {name_regex!r} opened during the run")
        time.sleep(0.1)


def menu_entries(main, title):
    """The entries of the main window's menu `title` by name, and the menu's own item."""
    item = main.find("menu bar").find("menu item", title)
    return item, {m.name: m for m in item.find_all("menu item", showing=False)}


@case
def no_dialog_stops_a_running_test(d):
    """During a run every command whose dialog waits for the user is off: Ctrl+S and Ctrl+P open
    nothing, Speichern, Drucken, Druckereinstellungen and the report are off in the menu, the
    settings window's colour, file and tool buttons, its test page and the response source are
    off, the results window's Drucken is off; and the run keeps its pace through all of it. Once
    it has ended, the commands are on again."""
    # Eleven frequencies of up to a minute each: the run lasts longer than the case.
    every = {f"Test {hz}Hz": "dword:00000001" for hz in (125, 250, 500, 750, 1000, 1500, 2000, 3000, 4000, 6000, 8000)}
    d.install_key(values={**SHORT_TEST, **every, "Trial Run": "dword:00000000", "Max. Test time(s)": '"60"'})
    p, main = start(d, "--demo", sample_audiogram(d))
    # The controls, found while nothing runs.
    file_menu, entries = menu_entries(main, "Datei")
    st = open_settings(p, main)
    settings = {name: st.find(role, name, showing=False) for role, name in
                (("check box", "125 Hz"), ("check box", "Probelauf"), ("radio button", "STRG-Taste"),
                 ("push button", "Windows Multimedia-Optionen"), ("push button", "Change..."),
                 ("push button", "Datei auswählen"), ("page tab", "Hardware"), ("page tab", "Diagramm"),
                 ("page tab", "Calibration"), ("page tab", "Testverfahren"))}
    check(all(c.is_enabled() for c in settings.values()), "a control of the settings is off before the run")
    g.close_window(g.exactly(SETTINGS))
    p.no_window(SETTINGS)
    activate(MAIN)
    key("F8")
    results = p.window("Ergebnisse und Statistik")
    printing, ok = results.find("push button", "Drucken"), results.find("push button", "OK")
    check(printing.is_enabled(), "the results window's Drucken is off before the run")
    ok.click()
    p.no_window("Ergebnisse und Statistik")

    activate(MAIN)
    key("F5")
    answer(p, "Bedienungsanleitung", "Nein")
    answer(p, "Beim Loslassen startet", "OK")
    wait_until(lambda: g.visible_windows("^Audiogramm - H.{1,4}rtest"), 5, "the test to start")
    run_keeps_its_pace(d, "the start")

    activate(MAIN)
    key("ctrl+s")
    key("ctrl+p")
    no_window_appears("Save Audiogram|Drucken|Print")
    run_keeps_its_pace(d, "Ctrl+S and Ctrl+P")

    file_menu.click()
    for off in ("Speichern", "Drucken", "Druckereinstellungen", "Bericht als PDF speichern …"):
        check(not entries[off].is_enabled(), f"{off!r} is on during the run")
    check(entries["Einstellungen"].is_enabled(), "the settings are off during the run")
    entries["Speichern"].click()
    entries["Druckereinstellungen"].click()
    no_window_appears("Save Audiogram|Drucken|Print")
    run_keeps_its_pace(d, "the File menu")
    entries["Einstellungen"].click()
    wait_until(lambda: g.visible_windows(g.exactly(SETTINGS)), 5, "the settings window")
    settings["Testverfahren"].click()
    for name in ("125 Hz", "Probelauf"):
        check(not settings[name].is_enabled(), f"{name!r} of the test page is on during the run")
    for tab, button in (("Hardware", "Windows Multimedia-Optionen"), ("Diagramm", "Change..."),
                        ("Calibration", "Datei auswählen")):
        settings[tab].click()
        check(not settings[button].is_enabled(), f"{button!r} is on during the run")
        settings[button].click()
        if tab == "Hardware":
            check(not settings["STRG-Taste"].is_enabled(), "the response source is on during the run")
    no_window_appears("Farbe|Colo|Open Calibration Data File")
    run_keeps_its_pace(d, "the settings window's buttons")
    g.close_window(g.exactly(SETTINGS))

    activate(MAIN)
    key("F8")
    wait_until(lambda: g.visible_windows("^Ergebnisse und Statistik$"), 5, "the results window")
    check(not printing.is_enabled(), "the results window's Drucken is on during the run")
    printing.click()
    no_window_appears("Drucken|Print")
    run_keeps_its_pace(d, "the results window's Drucken")
    ok.click()

    activate(p.window(re.compile("^Audiogramm - Hörtest")).name)
    key("Escape")
    answer(p, "Testprozedur unterbrochen!", "OK")
    p.no_window(TEST_WINDOW)
    # (Drucken and the report wait for results, which the aborted run cleared.)
    for on in ("Speichern", "Druckereinstellungen"):
        wait_until(lambda: entries[on].is_enabled(), 2, f"{on!r} to be on again after the run")


@case
def a_self_test_starts_when_ctrl_is_let_go(d):
    """Testing himself, the listener holds CTRL while he clicks OK in the start box; the test
    starts the moment he lets go, not at the click. The real keyboard, not the program's flags."""
    cal = os.path.join(d.source_dir, "tests", "data", "full-scale.cal")
    short = {**SHORT_TEST, "Trial Run": "dword:00000000", "Reload Cal File": "dword:00000001",
             "Cal Filename": f'"{cal}"'}
    d.install_key(values=short)
    p, main = start(d, extra_env=calibrated_card(d))
    key("F5")
    answer(p, "Bedienungsanleitung", "Nein")
    box = p.message_box("Beim Loslassen startet")
    g.key_down("Control_L")
    box.find("push button", "OK").click()
    p.no_window(box.name)
    test = p.window(TEST_WINDOW)
    time.sleep(1.5)
    check(test.name == "Real Time Audiogram", f"the test started with CTRL held: {test.name!r}")
    g.key_up("Control_L")
    wait_until(lambda: p.window(TEST_WINDOW).name.startswith("Audiogramm - Hörtest"), 2,
               "the test to start as CTRL is let go")
    activate(p.window(TEST_WINDOW).name)
    key("Escape")
    answer(p, "Testprozedur unterbrochen!", "OK")
    p.no_window(TEST_WINDOW)


def calibrated_card(d):
    """The simulated card that tests/data/full-scale.cal was made on, so that a test on it asks
    nothing about another sound card."""
    return {"SONAVEL_MIXER_FIXTURE": os.path.join(d.source_dir, "tests", "data", "full-scale-mixer.txt")}


def response_light_on(d, test):
    """Whether the test window's response light is lit: red where its black socket is."""
    x, y, w, h = test.extents()
    # The light's box is at (19, 340) in the window, 26 by 24 pixels; its middle.
    out = subprocess.run(["import", "-window", "root", "-crop", f"1x1+{x + 32}+{y + 352}", "+repage", "-depth", "8",
                          "ppm:-"], env=d.env, capture_output=True).stdout
    r, gr, b = out[-3:]
    return r > 180 and gr < 80 and b < 80


@case
def ctrl_in_another_program_is_no_response(d):
    """During a test CTRL counts while a window of the program has the keyboard: held there it
    lights the response light; held in another program it lights nothing."""
    cal = os.path.join(d.source_dir, "tests", "data", "full-scale.cal")
    short = {**SHORT_TEST, "Trial Run": "dword:00000000", "Reload Cal File": "dword:00000001",
             "Cal Filename": f'"{cal}"', "Max. Test time(s)": '"60"'}
    d.install_key(values=short)
    p, main = start(d, extra_env=calibrated_card(d))
    key("F5")
    answer(p, "Bedienungsanleitung", "Nein")
    answer(p, "Beim Loslassen startet", "OK")
    test = p.window(re.compile("^Audiogramm - Hörtest"))
    activate(test.name)
    wait_until(lambda: "active" in test.states(), 5, "the test window to have the keyboard")
    g.key_down("Control_L")
    wait_until(lambda: response_light_on(d, test), 3, "CTRL in the test window to light the response light")
    g.key_up("Control_L")
    wait_until(lambda: not response_light_on(d, test), 3, "the light to go out as CTRL is let go")

    other = subprocess.Popen(["xmessage", "-title", "other", "anderes Programm"], env={**d.env, "LANG": "C"})
    d.procs.append(other)
    g.xdotool("windowactivate", "--sync", str(wait_until(lambda: g.visible_windows("^other$"), 5, "the other program")[0]))
    wait_until(lambda: g.active_window_name() == "other", 5, "the other program to take the keyboard")
    # The program hears of that a moment later (Qt waits for a focus that might come back at once).
    wait_until(lambda: "active" not in test.states(), 5, "the test window to lose the keyboard")
    g.key_down("Control_L")
    try:
        # Several tones and pauses of the run go by (half a second each).
        for _ in range(20):
            check(not response_light_on(d, test), "CTRL held in another program lit the response light")
            time.sleep(0.1)
    finally:
        g.key_up("Control_L")
    activate(test.name)
    key("Escape")
    answer(p, "Testprozedur unterbrochen!", "OK")
    p.no_window(TEST_WINDOW)


def audiogram_with_every_slot_inaccurate(d):
    """The sample audiogram with every measured slot's spread too wide, by way of its text export."""
    aud, txt = sample_audiogram(d), d.path("inaccurate.txt")
    d.cli("export", aud, "--out", txt)
    lines = open(txt, encoding="cp1252", newline="").read().split("\r\n")
    for ear in range(2):
        for slot in range(10):
            lines[8 + (ear * 12 + slot) * 22 + 21] = "20"  # element 21 of the row: its spread
    open(txt, "w", encoding="cp1252", newline="").write("\r\n".join(lines))
    out = d.path("Ungenau.aud")
    d.cli("import", txt, "--out", out)
    return out


@case
def results_texts_are_shown_whole(d):
    """A long list of inaccurate results and the 1 kHz sentence are shown whole: the labels grow
    to their text in the desktop font, one under the other, inside their box, above the buttons."""
    d.install_key()
    p, main = start(d, audiogram_with_every_slot_inaccurate(d))
    key("F8")
    results = p.window("Ergebnisse und Statistik")
    labels = sorted((l for l in results.find_all("label")
                     if l.name.startswith(("Hörkategorie", "Testwiederholung", "Alle Ergebnisse", "Die Hörschwelle"))),
                    key=lambda l: l.extents()[1])
    check(len(labels) == 3, f"the statistics labels: {labels}")
    listing = next(l for l in labels if l.name.startswith("Testwiederholung"))
    check(listing.name.count("Hz (") >= 15, f"not every measured slot is listed: {listing.name!r}")
    # Laid out 119 pixels high, which holds six lines; fifteen entries need more.
    check(listing.extents()[3] > 119, f"the list kept its laid-out height: {listing.extents()}")
    for upper, lower in zip(labels, labels[1:]):
        check(upper.extents()[1] + upper.extents()[3] <= lower.extents()[1], f"{upper!r} runs into {lower!r}")
    box = next(b for b in results.find_all("panel") if b.name == "Statistik")
    bx, by, bw, bh = box.extents()
    for l in labels:
        x, y, w, h = l.extents()
        check(y + h <= by + bh, f"{l!r} reaches out of its box")
    ok = results.find("push button", "OK")
    check(by + bh <= ok.extents()[1], "the box runs into the buttons")
    activate(results.name)
    # The 1 kHz sentence whole: its text, and on the screen its last line, ending in the full stop
    # after "ab", inside the label.
    sentence = next(l for l in labels if l.name.startswith("Die Hörschwelle"))
    check(re.fullmatch(r"Die Hörschwelle der Wiederholungsmessung bei 1kHz weicht von der ersten Messung "
                       r"um -?\d+dB ab\.", sentence.name), f"the 1 kHz sentence reads {sentence.name!r}")
    picture = d.picture(*sentence.extents())
    lines = g.text_lines(picture)
    check(lines and g.ends_in_full_stop(picture, lines[-1]),
          f"the 1 kHz sentence's last line on the screen (of {len(lines)}) does not end in its full stop")
    d.screenshot("results.png")
    key("Return")
    p.no_window(results.name)


@case
def an_unreliable_run_says_so_and_the_results_show_the_verdict(d):
    """A demonstration listener who presses for every presentation, the silent ones too: after
    the run's own end message a box says that its answers cannot be trusted, and the results
    window's "Einordnung" shows the verdict with its reasons."""
    # Four frequencies of short tones, long enough for the listener's 0.3 s to answer in.
    d.install_key(values={**SHORT_TEST, "Trial Run": "dword:00000000",
                          **{f"Test {hz}Hz": "dword:00000001" for hz in (500, 2000, 4000)},
                          "Pulse Duration(s)": '"0,4"', "Pause Duration(s)": '"0,1"'})
    p, main = start(d, "--demo", "--listener", "always")
    activate(MAIN)
    key("F5")
    answer(p, "Bedienungsanleitung", "Nein")
    answer(p, "starten den Test mit OK", "OK")
    # Eight slots, the first of some ten tones, the others of a few, in real time.
    answer_box = p.message_box("Test procedure completed!", timeout=60)
    answer_box.find("push button", "OK").click()
    p.message_box("Die Antworten dieses Tests sind unzuverlässig").find("push button", "OK").click()
    activate(MAIN)
    key("F8")
    results = p.window("Ergebnisse und Statistik")
    section = results.find("label", re.compile("^PTA4"))
    check("Zuverlässigkeit der Antworten: unzuverlässig (" in section.name,
          f"no verdict in the section: {section.name!r}")
    close_results_below_their_section(p, results, section)


def close_results_below_their_section(p, results, section):
    """The results window's grade section ends above its buttons; Return closes the window."""
    x, y, w, h = section.extents()
    ok = results.find("push button", "OK")
    check(y + h <= ok.extents()[1], "the section runs into the buttons")
    activate(results.name)
    key("Return")
    p.no_window(results.name)


def type_into_file_dialog(p, title, path):
    dialog = p.window(title)
    name = dialog.find("text", re.compile("Dateiname|File name"), timeout=5)
    name.click()
    key("ctrl+a")
    g.type_text(path)
    key("Return")
    p.no_window(title)


@case
def comparison_and_report_from_the_menus(d):
    """Hörtest → Vergleichen mit … by its mnemonics opens an earlier audiogram: the results window
    shows the comparison in its grade section, whole and above the buttons; Datei → Bericht als PDF
    speichern … writes the report with the comparison in it."""
    d.install_key()
    p, main = start(d, sample_audiogram(d))
    earlier = d.path("Früher.aud")
    d.cli("simulate", "--out", earlier, "--left", "5,5,10,10,10,15,15,20,25,35,40",
          "--right", "5,5,10,10,10,15,15,20,25,35,40")
    activate(MAIN)
    key("alt+h")
    key("v")
    type_into_file_dialog(p, "Vergleichen mit", earlier)
    activate(MAIN)
    key("F8")
    results = p.window("Ergebnisse und Statistik")
    section = results.find("label", re.compile("^PTA4"))
    check("Vergleich mit dem Test vom" in section.name, f"no comparison in the section: {section.name!r}")
    check("Standard-Schwellenverschiebung" in section.name, f"no threshold shift: {section.name!r}")
    close_results_below_their_section(p, results, section)

    report = d.path("Bericht.pdf")
    activate(MAIN)
    key("alt+d")
    key("b")
    type_into_file_dialog(p, "Bericht als PDF speichern", report)
    wait_until(lambda: os.path.exists(report) and os.path.getsize(report) > 0, 5, "the report")
    text = pdf_text(report)
    for expected in ("Befundbericht", "PTA4", "WHO-Grad", "Änderung links", "Unterschrift"):
        check(expected in text, f"the report lacks {expected!r}")


@case
def an_english_desktop_gets_the_english_interface(d):
    """On an English desktop the program speaks English by itself: its menus by mouse and by
    their English Alt letters, the settings' pages, the help (F1) with its English pages; the
    keys of the windows are the same."""
    d.install_key()
    p, main = start(d, extra_env={"LANG": "en_GB.UTF-8"})
    g.menu(p, main, "File", "Settings")
    st = p.window(SETTINGS)
    wait_until(lambda: g.active_window_name() == SETTINGS, 5, "the settings window to take the keyboard")
    for tab in ("Test Procedure", "Hardware", "Files", "Chart", "Calibration"):
        check(st.find_all("page tab", tab), f"the settings have no page tab {tab!r}")
    key("Escape")
    p.no_window(SETTINGS)
    activate(MAIN)
    key("alt+f")
    wait_until(lambda: next((m for m in p.app.find_all("menu item", "Settings") if m.is_showing()), None), 5,
               "the File menu by Alt+F")
    key("Escape")
    activate(MAIN)
    key("F1")
    p.window("Sonavel - Help")
    wait_until(lambda: help_topic(p, "Sonavel - Help") == "The Main Window", 5, "the English help on the main window")


@case
def an_english_desktop_is_told_in_english_why_the_screen_saver_is_held_off(d):
    """The desktop shows the reason a program holds the screen saver off: in the interface's
    language."""
    # The English desktop's number format.
    d.install_key(values={**SHORT_TEST, "Pulse Duration(s)": '"0.3"', "Pause Duration(s)": '"0.2"'})
    p, main = start(d, "--demo", extra_env={"LANG": "en_GB.UTF-8"})
    activate(MAIN)
    key("F5")
    answer(p, "Show instructions", "No")
    answer(p, "practice phase", "OK")
    p.window(re.compile(r"^Audiogram - "))
    wait_until(lambda: len(inhibits(d)) == 1, 5, "the screen saver to be held off")
    check(inhibit_reason(inhibits(d)[0]) == "Hearing test in progress", f"the reason given is {inhibits(d)[0][3:]}")
    g.close_window(MAIN_X)
    status = p.ended(10)
    check(status == 0, f"the program ended with status {status}")


@case
def first_start(d):
    """The first start asks about the introduction, reminds of the sound card and joystick, marks
    the key and shows the settings on the Hardware page; the main window waits for them."""
    d.install_key(first_run=True)
    p = d.start_program("--no-splash")
    answer(p, "Dies ist das erste Mal", "Nein")
    answer(p, "Einstellungen für Soundkarte und Joystick", "OK")
    st = p.window(SETTINGS)
    wait_until(lambda: g.active_window_name() == SETTINGS, 5, "the settings window to take the keyboard")
    # The Hardware page is the one shown: its controls are on screen.
    check(st.find_all("push button", "Windows Multimedia-Optionen"), "the settings window is not on its Hardware page")
    check(not p.window(MAIN_RE).is_enabled(), "the main window is enabled under the settings window")
    check(d.key_value("FirstRun") == "dword:00000000", f"FirstRun is {d.key_value('FirstRun')}")
    key("Return")  # OK
    p.no_window(SETTINGS)
    wait_until(lambda: p.window(MAIN_RE).is_enabled(), 5, "the main window to be enabled")


@case
def a_start_on_files_that_cannot_be_read_says_so_and_shows_the_main_window(d):
    """A named pipe as the audiogram on the command line and a calibration to load at start that
    lies behind a symlink loop: neither is waited for, each is said in a box naming it, and the
    main window comes up and takes the keyboard."""
    pipe = d.path("rohr.aud")
    os.mkfifo(pipe)
    loop, other = d.path("schleife.cal"), d.path("schleife2.cal")
    os.symlink(other, loop)
    os.symlink(loop, other)
    d.install_key(values={"Reload Cal File": "dword:00000001", "Cal Filename": f'"{loop}"'})
    p = d.start_program("--no-splash", pipe)
    answer(p, "rohr.aud", "OK")
    answer(p, "schleife.cal", "OK")
    p.window(MAIN_RE)
    wait_until(lambda: MAIN_RE.match(g.active_window_name()), 10, "the main window to take the keyboard")
    check(p.running(), "the program ended")
    check(stat.S_ISFIFO(os.lstat(pipe).st_mode), "the pipe is no longer a pipe")


@case
def save_and_open_an_audiogram(d):
    """Save (Ctrl+S) writes the audiogram under the suggested name in the file dialog; New
    clears it; Open (Ctrl+O) brings it back with its personal data."""
    d.install_key()
    p, main = start(d, sample_audiogram(d))
    first = main.find("text", "Vorname:")
    first.click()
    g.type_text("Jörg")
    last = main.find("text", "Nachname:")
    last.click()
    g.type_text("Hörmann")
    key("ctrl+s")
    dialog = p.window("Save Audiogram")
    name = dialog.find("text", re.compile("Dateiname|File name"), timeout=5)
    target = d.path("gespeichert.aud")
    name.click()
    key("ctrl+a")
    g.type_text(target)
    key("Return")
    p.no_window("Save Audiogram")
    wait_until(lambda: os.path.exists(target), 5, "the saved file")
    shown = subprocess.run([d.cli_path, "results", target], capture_output=True, text=True, env=d.env).stdout
    check("Jörg Hörmann" in shown, f"the file does not carry the names: {shown.splitlines()[:1]}")

    activate(MAIN)
    key("ctrl+n")
    wait_until(lambda: first.text() == "", 5, "New to clear the fields")
    key("ctrl+o")
    dialog = p.window("Open Audiogram File")
    name = dialog.find("text", re.compile("Dateiname|File name"), timeout=5)
    name.click()
    key("ctrl+a")
    g.type_text(target)
    key("Return")
    p.no_window("Open Audiogram File")
    wait_until(lambda: last.text() == "Hörmann", 5, "Open to bring the names back")


@case
def the_wizards_pages_by_keyboard_and_the_information_dialogs_cancel(d):
    """The wizard's first page: Escape cancels it; Weiter with Return goes on, Escape back.
    After the last page, Return on the focused Cancel of the information dialog discards the
    calibration (it took it before)."""
    d.install_key()
    p, main = start(d)

    def open_wizard():
        activate(MAIN)
        key("F3")
        answer(p, "Kompatibilität der Soundkarte", "Nein")
        answer(p, "Referenz benutzen", "Nein")
        w = p.window(re.compile("^Kalibrierung per Gehör"))
        wait_until(lambda: g.active_window_name().startswith("Kalibrierung per Geh"), 5, "the wizard to take the keyboard")
        return w

    open_wizard()
    key("Escape")  # "Abbrechen" on the first page
    p.no_window(re.compile("^Kalibrierung per Gehör"))
    wait_until(lambda: p.window(MAIN_RE).is_enabled(), 5, "the main window to be enabled again")

    wizard = open_wizard()
    wizard.find("push button", "Weiter ->").click()
    wait_until(lambda: p.window(re.compile("^Kalibrierung per Gehör")).name.endswith("250 Hz"), 5, "the second page")
    key("Escape")
    wait_until(lambda: p.window(re.compile("^Kalibrierung per Gehör")).name.endswith("125 Hz"), 5, "Escape to go back")
    for _ in range(22):
        key("Return")  # Weiter, the focused button
    info = p.window("Calibration Information")
    wait_until(lambda: g.active_window_name() == "Calibration Information", 5, "the information dialog to take the keyboard")
    focus_by_tab(info, info.find("push button", "Cancel"))
    key("Return")
    p.no_window("Calibration Information")
    activate(MAIN)
    key("F5")
    answer(p, "zunächst kalibriert werden", "Nein")


def main(argv):
    if len(argv) == 2 and argv[1] == "--list":
        print("\n".join(CASES))
        return 0
    if len(argv) != 3 or argv[2] not in CASES:
        print("usage: gui_suite.py BUILD_DIR CASE | --list", file=sys.stderr)
        return 2
    build, name = argv[1], argv[2]
    d = g.Desktop(os.path.abspath(build), os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
    keep = False
    try:
        d.start()
        started = time.monotonic()
        CASES[name](d)
        print(f"{name}: passed in {time.monotonic() - started:.1f} s")
        return 0
    except g.Skip as e:
        print(f"{name}: skipped: {e}")
        return g.SKIP
    except Exception:
        keep = True
        shot = d.screenshot("failure.png")
        traceback.print_exc()
        print(f"{name}: failed; the screen: {shot}; the program's log: {d.path('program.log')}")
        return 1
    finally:
        d.stop(keep=keep)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
