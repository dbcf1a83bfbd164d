#!/usr/bin/python3
"""Reads the main window's accessibility tree over AT-SPI, as a screen reader does.

The application runs on a D-Bus session bus of the test's own (its own configuration: no
service folders, so nothing of the machine's desktop answers) with at-spi2-core's bus
launcher on it, and the tree is read with Debian's pyatspi. Four pages are read: the
first-run consent, home, a watch page and the settings. On each: the page's headings and
texts have names, no control a sighted viewer can use is left without a name, and every
on/off or choice control tells its state.

    tst_accessibilitytree.py --binary <elmiro> --source <source dir> [--dump PAGE]

--dump prints the tree of one page (consent, home, watch, settings) instead of checking;
--table prints the figures of the four pages.
It starts an X server of its own (Xvfb) and needs /usr/bin/python3 with pyatspi.
"""

import argparse
import json
import os
import re
import subprocess
import sys
import tempfile
import time
import unittest

BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""

LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
ARGS = None


def start_display():
    """An X server of our own: the accessibility bus launcher writes its address on the
    display's root window, which must not be a desktop's."""
    read, write = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
        pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
        start_new_session=True)
    os.close(write)
    with os.fdopen(read) as f:
        number = f.readline().strip()
    if not number:
        server.kill()
        raise RuntimeError("Xvfb did not start")
    os.environ["DISPLAY"] = ":" + number
    return server


def start_private_bus(folder):
    """An X server, a session bus of our own with the accessibility bus on it; returns the
    processes.

    The application and pyatspi find the accessibility bus as on a desktop: through the
    session bus and the display, both ours. The launcher keeps its socket in our folder."""
    processes = [start_display()]
    config = os.path.join(folder, "session.conf")
    with open(config, "w", encoding="utf-8") as f:
        f.write(BUS_CONFIG)
    daemon = subprocess.Popen(
        ["dbus-daemon", "--config-file=" + config, "--nofork", "--print-address=1"],
        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
        start_new_session=True)
    address = daemon.stdout.readline().strip()
    if not address:
        daemon.kill()
        raise RuntimeError("dbus-daemon gave no address")
    os.environ["DBUS_SESSION_BUS_ADDRESS"] = address
    os.environ["XDG_RUNTIME_DIR"] = folder
    os.environ.pop("AT_SPI_BUS_ADDRESS", None)
    env = dict(os.environ)
    launcher = subprocess.Popen([LAUNCHER, "--launch-immediately"], env=env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                start_new_session=True)
    processes += [daemon, launcher]
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        reply = subprocess.run(
            ["dbus-send", "--session", "--print-reply=literal", "--dest=org.a11y.Bus",
             "/org/a11y/bus", "org.a11y.Bus.GetAddress"],
            env=env, capture_output=True, text=True)
        if reply.returncode == 0 and reply.stdout.strip():
            return processes
        time.sleep(0.1)
    stop_private_bus(processes)
    raise RuntimeError("the accessibility bus did not start")


def stop_private_bus(processes):
    # The launcher's group holds the accessibility bus and the registry it started.
    for p in reversed(processes):
        try:
            os.killpg(p.pid, 9)
        except ProcessLookupError:
            pass
        p.wait()
        if p.stdout:
            p.stdout.close()


# --- reading the tree ---------------------------------------------------------------

CONTROL_ROLES = {
    "push button", "toggle button", "check box", "radio button", "link", "combo box",
    "menu item", "check menu item", "radio menu item", "page tab", "slider", "spin button",
    "text", "entry", "password text", "button menu", "list item",
}
TEXT_ROLES = {"heading", "static", "label", "paragraph", "text"}
# Roles that carry a checked state; Qt 6.4 does not send the "checkable" state itself.
CHECKABLE_ROLES = {"check box", "toggle button", "radio button", "check menu item",
                   "radio menu item"}


class Node:
    def __init__(self, role, name, description, states, depth):
        self.role = role
        self.name = name
        self.description = description
        self.states = states
        self.depth = depth

    def has(self, state):
        return state in self.states

    def checkable(self):
        return self.role in CHECKABLE_ROLES or "checkable" in self.states

    def __repr__(self):
        return "%s%s %r %r [%s]" % ("  " * self.depth, self.role, self.name,
                                    self.description, ",".join(sorted(self.states)))


def read_tree(accessible, depth=0, out=None):
    import pyatspi
    if out is None:
        out = []
    try:
        states = {pyatspi.stateToString(s) for s in accessible.getState().getStates()}
        node = Node(accessible.getRoleName(), accessible.name or "",
                    accessible.description or "", states, depth)
    except Exception:  # a node that went away while it was read
        return out
    # Everything is read, what lies outside the scrolled view too (it has no "showing"):
    # a screen reader reads a page whole.
    out.append(node)
    for i in range(accessible.childCount):
        child = accessible.getChildAtIndex(i)
        if child is not None:
            read_tree(child, depth + 1, out)
    return out


class App:
    """One run of the application, found on the accessibility bus by its process id."""

    def __init__(self, data_dir, route=None, env=None):
        e = dict(os.environ)
        e.update({
            "ELMIRO_DATA_DIR": data_dir,
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "QT_ACCESSIBILITY": "1",
            "LANGUAGE": "en",
            "LANG": "en_US.UTF-8",
            "LC_ALL": "en_US.UTF-8",
            "ELMIRO_API_URL": "",
        })
        e.setdefault("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu")
        if os.geteuid() == 0:
            e["QTWEBENGINE_DISABLE_SANDBOX"] = "1"
        if route:
            e["ELMIRO_START_ROUTE"] = route
        if env:
            e.update(env)
        self.process = subprocess.Popen([ARGS.binary], env=e, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        self.root = None

    def find(self, timeout=60):
        import pyatspi
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            desktop = pyatspi.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                app = desktop.getChildAtIndex(i)
                try:
                    if app is not None and app.get_process_id() == self.process.pid:
                        self.root = app
                        return app
                except Exception:
                    pass
            if self.process.poll() is not None:
                raise RuntimeError("the application ended with %s" % self.process.returncode)
            time.sleep(0.2)
        raise RuntimeError("the application did not reach the accessibility bus")

    def tree(self):
        return read_tree(self.root)

    def wait_for(self, test, timeout=60):
        """The tree once `test(nodes)` holds for it; the last tree read on time-out."""
        deadline = time.monotonic() + timeout
        nodes = []
        while time.monotonic() < deadline:
            nodes = self.tree()
            if test(nodes):
                return nodes
            time.sleep(0.3)
        return nodes

    def press(self, name, role="push button"):
        import pyatspi
        for acc in walk(self.root):
            if acc.getRoleName() == role and acc.name == name:
                action = acc.queryAction()
                for i in range(action.nActions):
                    if action.getName(i) in ("press", "Press", "click"):
                        action.doAction(i)
                        return True
                action.doAction(0)
                return True
        return False

    def close(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


def walk(accessible):
    yield accessible
    for i in range(accessible.childCount):
        child = accessible.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)


def texts():
    with open(os.path.join(ARGS.source, "src/frame/texts/en.json"), encoding="utf-8") as f:
        data = json.load(f)

    def t(key):
        value = data
        for part in key.split("."):
            value = value[part]
        return value
    return t


def start_player_standin():
    process = subprocess.Popen(
        [sys.executable, os.path.join(ARGS.source, "tools/player-standin/standin.py"),
         "--port", "0", "--silent"],
        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    port = process.stdout.readline().strip()
    return process, "http://127.0.0.1:%s" % port


# --- the pages ------------------------------------------------------------------------

def named(nodes, role):
    return [n for n in nodes if n.role == role and n.name.strip()]


def unnamed_controls(nodes):
    return [n for n in nodes
            if n.role in CONTROL_ROLES and "showing" in n.states and not n.name.strip()]


def spoken_texts(nodes):
    return {n.name for n in nodes if n.role in TEXT_ROLES and n.name.strip()}


class AccessibilityTree(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        cls.buses = start_private_bus(cls.folder.name)
        cls.data = os.path.join(cls.folder.name, "data")
        cls.t = staticmethod(texts())
        cls.standin, cls.player_host = start_player_standin()
        cls.trees = {}
        try:
            cls.read_pages()
        except BaseException:
            cls.tearDownClass()
            raise

    @classmethod
    def read_pages(cls):
        # The consent comes first; pressing its button (as a screen reader's user does)
        # opens the layout, and the library remembers it for the later starts.
        app = App(cls.data)
        try:
            app.find()
            title = cls.t("legal.consentTitle")
            cls.trees["consent"] = app.wait_for(
                lambda nodes: any(n.name == title for n in nodes), 30)
            assert app.press(cls.t("legal.accept")), "no accept button in the tree"
            app.wait_for(lambda nodes: any(n.name == cls.t("nav.home") for n in nodes
                                           if n.role == "heading"), 20)
        finally:
            app.close()
        for page, route, ready in (
                ("home", "/", lambda nodes: len(named(nodes, "heading")) >= 3 and any(
                    n.role == "link" and n.description for n in nodes)),
                ("watch", "/watch/demo-1", lambda nodes: any(
                    n.role == "heading" and n.name.strip() for n in nodes)),
                ("settings", "/settings", lambda nodes: len(named(nodes, "heading")) >= 8)):
            app = App(cls.data, route, {"ELMIRO_PLAYER_HOST": cls.player_host})
            try:
                app.find()
                # Rows load their cards after the first frame: read once they are in.
                cls.trees[page] = app.wait_for(ready, 30)
            finally:
                app.close()

    @classmethod
    def tearDownClass(cls):
        # Asked to stop, the stand-in removes the video it made; killed, it would leave it.
        cls.standin.terminate()
        try:
            cls.standin.wait(timeout=10)
        except subprocess.TimeoutExpired:
            cls.standin.kill()
            cls.standin.wait()
        cls.standin.stdout.close()
        stop_private_bus(cls.buses)
        cls.folder.cleanup()

    def assertNoUnnamedControls(self, page):
        self.assertEqual(unnamed_controls(self.trees[page]), [], page)

    def test_consent(self):
        nodes = self.trees["consent"]
        self.assertIn(self.t("legal.consentTitle"), [n.name for n in named(nodes, "heading")])
        self.assertIn(self.t("legal.consentIntro"), spoken_texts(nodes))
        # The document: a heading per section, its paragraphs as paragraphs.
        self.assertGreaterEqual(len(named(nodes, "heading")), 4)
        self.assertGreaterEqual(len(named(nodes, "paragraph")), 4)
        languages = [n for n in nodes if n.name in ("Українська", "Русский", "English")
                     and n.role in CONTROL_ROLES]
        self.assertEqual(len(languages), 3)
        self.assertTrue(all(n.checkable() for n in languages), languages)
        self.assertEqual([n.name for n in languages if n.has("checked")], ["English"])
        links = [n for n in nodes if n.role == "link" and "showing" in n.states]
        self.assertTrue(links and all(n.name.strip() for n in links), links)
        self.assertNoUnnamedControls("consent")

    def test_home(self):
        nodes = self.trees["home"]
        headings = [n.name for n in named(nodes, "heading")]
        self.assertIn(self.t("nav.home"), headings)
        # The page title and at least two rows' titles.
        self.assertGreaterEqual(len(headings), 3, headings)
        # A card speaks its title as its name and the rest as its description.
        cards = [n for n in nodes if n.role == "link" and n.description.strip()]
        self.assertTrue(cards, "no card with a description")
        self.assertIn(" · ", cards[0].description)
        # Links are links, not buttons.
        show_all = [n for n in nodes if n.name == self.t("common.showAll")]
        self.assertTrue(show_all)
        self.assertEqual({n.role for n in show_all}, {"link"})
        # The sidebar's legal link is reachable from the keyboard.
        legal = [n for n in nodes if n.name == self.t("legal.sidebarLink")]
        self.assertTrue(legal and legal[0].has("focusable"), legal)
        self.assertEqual(legal[0].role, "link")
        # The sidebar's switch: checked while the sidebar shows.
        collapse = [n for n in nodes if n.name == self.t("nav.sidebar") and "showing" in n.states]
        self.assertEqual(len(collapse), 1, collapse)
        self.assertTrue(collapse[0].checkable() and collapse[0].has("checked"), collapse)
        self.assertEqual(collapse[0].description, self.t("nav.hideSidebar"))
        self.assertNoUnnamedControls("home")

    def test_watch(self):
        nodes = self.trees["watch"]
        headings = [n for n in nodes if n.role == "heading" and "showing" in n.states]
        # The video's title (the demo catalogue's first video).
        self.assertTrue(any(n.name.endswith(" 1. Проповіді") for n in headings), headings)
        self.assertEqual([n for n in headings if not n.name.strip()], [])
        # A name that is a text key ("video.likes") is a text the dictionaries lack.
        self.assertEqual([n for n in nodes if re.fullmatch(r"[a-z]+\.[a-zA-Z.]+", n.name)], [])
        self.assertNoUnnamedControls("watch")

    def test_settings(self):
        nodes = self.trees["settings"]
        headings = [n for n in nodes if n.role == "heading"]
        self.assertGreaterEqual(len(headings), 8)
        self.assertEqual([n for n in headings if not n.name.strip()], [])
        self.assertIn(self.t("settings.contentLanguagesHint"), spoken_texts(nodes))
        switches = [n for n in nodes if n.name in (
            self.t("settings.showRandomFind"), self.t("settings.autoFloat"),
            self.t("settings.notifyNewVideos"), self.t("settings.notifyLive"),
            self.t("settings.notifyTags")) and n.role in CONTROL_ROLES]
        self.assertGreaterEqual(len(switches), 5, switches)
        self.assertTrue(all(n.checkable() for n in switches), switches)
        # Theme and video languages: checkable, the chosen ones checked.
        themes = [n for n in nodes if n.name in (
            self.t("settings.themeSystem"), self.t("settings.themeLight"),
            self.t("settings.themeDark")) and n.role in CONTROL_ROLES]
        self.assertEqual(len(themes), 3)
        self.assertTrue(all(n.checkable() for n in themes), themes)
        self.assertEqual(len([n for n in themes if n.has("checked")]), 1, themes)
        chips = [n for n in nodes if n.name in (
            self.t("languages.uk"), self.t("languages.ru"), self.t("languages.en"))
            and n.role in CONTROL_ROLES]
        self.assertEqual(len(chips), 3, chips)
        self.assertTrue(all(n.checkable() for n in chips), chips)
        self.assertGreaterEqual(len([n for n in chips if n.has("checked")]), 1, chips)
        legal = [n for n in nodes if n.name == self.t("settings.legalOpen")]
        self.assertEqual([n.role for n in legal], ["link"])
        self.assertNoUnnamedControls("settings")


def table():
    """The figures of each page: what a reader can speak, the headings, the controls that
    tell a state, and the controls in view without a name."""
    folder = tempfile.TemporaryDirectory()
    buses = start_private_bus(folder.name)
    standin, host = start_player_standin()
    data = os.path.join(folder.name, "data")
    t = texts()
    rows = []
    try:
        app = App(data)
        app.find()
        trees = {"consent": app.wait_for(
            lambda nodes: any(n.role == "push button" for n in nodes), 30)}
        time.sleep(2)
        trees["consent"] = app.tree()
        if not app.press(t("legal.accept")) or not app.wait_for(
                lambda nodes: not any(n.name == t("legal.accept") for n in nodes), 5):
            pass
        # A build whose buttons ignore the reader's "press": the keyboard does it.
        if any(n.name == t("legal.accept") for n in app.tree()):
            for acc in walk(app.root):
                if acc.name == t("legal.accept"):
                    acc.queryComponent().grabFocus()
            time.sleep(0.5)
            subprocess.run(["xdotool", "key", "space"], check=False)
            time.sleep(2)
        app.close()
        for page, route in (("home", "/"), ("watch", "/watch/demo-1"),
                            ("settings", "/settings")):
            app = App(data, route, {"ELMIRO_PLAYER_HOST": host})
            app.find()
            time.sleep(8)
            trees[page] = app.tree()
            app.close()
    finally:
        standin.kill()
        standin.wait()
        standin.stdout.close()
        stop_private_bus(buses)
        folder.cleanup()
    print("| page | texts and headings with a name | headings (named/all) | "
          "controls with a checked state (checked) | unnamed controls in view |")
    print("|---|---|---|---|---|")
    for page, nodes in trees.items():
        headings = [n for n in nodes if n.role == "heading"]
        stateful = [n for n in nodes if n.checkable()]
        print("| %s | %d | %d/%d | %d (%d) | %d |" % (
            page, len([n for n in nodes if n.role in TEXT_ROLES and n.name.strip()]),
            len([n for n in headings if n.name.strip()]), len(headings), len(stateful),
            len([n for n in stateful if n.has("checked")]), len(unnamed_controls(nodes))))


def dump(page):
    folder = tempfile.TemporaryDirectory()
    buses = start_private_bus(folder.name)
    standin, host = start_player_standin()
    data = os.path.join(folder.name, "data")
    try:
        if page != "consent":
            app = App(data)
            app.find()
            app.wait_for(lambda n: any(x.role == "push button" for x in n), 30)
            app.press(texts()("legal.accept"))
            time.sleep(2)
            app.close()
        routes = {"consent": None, "home": "/", "watch": "/watch/demo-1",
                  "settings": "/settings"}
        app = App(data, routes[page], {"ELMIRO_PLAYER_HOST": host})
        app.find()
        time.sleep(8)
        for node in app.tree():
            print(node)
        app.close()
    finally:
        standin.kill()
        stop_private_bus(buses)
        folder.cleanup()


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--dump")
    parser.add_argument("--table", action="store_true")
    ARGS, rest = parser.parse_known_args()
    if ARGS.dump:
        dump(ARGS.dump)
        return 0
    if ARGS.table:
        table()
        return 0
    # pyatspi reaches the bus it finds at its import: it is imported only once the
    # private buses run.
    result = unittest.main(argv=[sys.argv[0]] + rest, exit=False, verbosity=2).result
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
