#!/usr/bin/env python3
"""Writes the example nets of Samples/ and has the program re-save them.

Each net is laid out here on the 10-unit grid: places and transitions by
their centres, arcs by their end objects and pivot points. The file written
here is only a draft: `tessaly-cli resave` reads it and writes it back, so
that what lands in Samples/ is the program's own form (arc ends on the
objects' borders, every default filled in) and survives save, load, save
unchanged.

    scripts/make_samples.py build/default/bin/tessaly-cli
"""

import os
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CHAR_WIDTH = 7  # an estimate of Arial 10 for a text's width; only its hit box uses it


ESCAPES = {"%": "%25", ">": "%3E", "<": "%3C", "&": "%26", '"': "%22", "$": "%24", "#": "%23"}


def text_attribute(text):
    """A text attribute as the net files carry it: characters that XML or
    the file's reader would take for markup are written as %XX, and the
    element says so."""
    escaped = "".join(ESCAPES.get(c, c) for c in text)
    return f'text="{escaped}"' + (' escaped="text"' if escaped != text else "")


def formula(tag, text="RefV", reference=1):
    return f'  <{tag} formula="{text}" Value_Reference="{reference}" Value_Actual="1" />\n'


class Net:
    def __init__(self):
        self.parts = []
        self.centres = {}
        self.place_groups = {}
        self.arcs = 0

    def _label(self, name, box, where):
        """The name beside its object: above on the right (ne) or the left
        (nw), on the right (e), below (s) or below on the left (sw)."""
        left, top, width, height = box
        text_width = CHAR_WIDTH * len(name)
        left, top = {
            "ne": (left + width + 5, top - 15),
            "nw": (left - text_width - 5, top - 15),
            "e": (left + width + 5, top + height // 2 - 8),
            "s": (left + width // 2 - text_width // 2, top + height + 3),
            "sw": (left - text_width - 5, top + height + 3),
        }[where]
        self.parts.append(
            f'<object class="TclsText" name="Text{name}" left="{left}" top="{top}" width="{CHAR_WIDTH * len(name)}" '
            f'height="16" group="" {text_attribute(name)}>\n'
            '  <font name="Arial" size="10" color="0" style="0" />\n</object>\n')

    def place(self, name, x, y, tokens=0, capacity=9999, group="", label="ne"):
        left, top = x - 15, y - 15
        self.centres[name] = (x, y)
        self.place_groups[name] = group
        self.parts.append(
            f'<object class="TclsNodeDiscrete" name="{name}" left="{left}" top="{top}" width="30" height="30" '
            f'group="{group}" name="{name}" size="osNormal" capacity="{capacity}" markers="{tokens}">\n'
            + formula("cost") + '</object>\n')
        self._label(name, (left, top, 30, 30), label)

    def tank(self, name, x, y, level=0, bound_max=100):
        left, top = x - 20, y - 20
        self.centres[name] = (x, y)
        self.parts.append(
            f'<object class="TclsNodeContinuous" name="{name}" left="{left}" top="{top}" width="40" height="40" '
            f'group="" name="{name}" size="osLarge" boundmin="0" boundmax="{bound_max}" level="{level}">\n'
            + formula("cost") + '</object>\n')
        self._label(name, (left, top, 40, 40), "ne")

    def _transition(self, cls, name, x, y, formulas, group, horizontal, label):
        width, height = (30, 10) if horizontal else (10, 30)
        left, top = x - width // 2, y - height // 2
        self.centres[name] = (x, y)
        self.parts.append(
            f'<object class="{cls}" name="{name}" left="{left}" top="{top}" width="{width}" height="{height}" '
            f'group="{group}" size="osNormal" angle="0">\n' + "".join(formulas) + '</object>\n')
        self._label(name, (left, top, width, height), label)

    def timed(self, name, x, y, rate="1", delay="1", guard="RefV", priority="RefV", group="", horizontal=False,
              label="ne"):
        self._transition("TclsTransTimed", name, x, y,
                         [formula("guard", guard), formula("priority", priority), formula("rate", rate),
                          formula("delay", delay), formula("reward")], group, horizontal, label)

    def instant(self, name, x, y, weight="1", guard="RefV", priority="RefV", group="", label="ne"):
        self._transition("TclsTransInstant", name, x, y,
                         [formula("guard", guard), formula("priority", priority), formula("speed", weight)],
                         group, False, label)

    def continuous(self, name, x, y, speed="1"):
        self._transition("TclsTransContinuous", name, x, y,
                         [formula("guard"), formula("priority"), formula("expectance", speed),
                          formula("dispersion", "0")], "", False, "ne")

    def arc(self, source, destination, weight="RefV", via=(), kind="TclsLinkNormal"):
        self.arcs += 1
        # An arc belongs to the group of the place it joins.
        group = self.place_groups.get(source, self.place_groups.get(destination, ""))
        route = [self.centres[source], *via, self.centres[destination]]
        points = []
        for i, (x, y) in enumerate(route):
            if i > 0:
                px, py = route[i - 1]
                points.append(f'  <point x="{(px + x) / 2:g}" y="{(py + y) / 2:g}" big="0" />\n')
            points.append(f'  <point x="{x}" y="{y}" big="1" />\n')
        self.parts.append(
            f'<object class="{kind}" name="L{self.arcs}" left="0" top="0" width="0" height="0" group="{group}" '
            f'name="L{self.arcs}" src="{source}" dst="{destination}">\n'
            + formula("weight", weight) + "".join(points) + '</object>\n')

    def note(self, left, top, title, lines, width=560):
        """The text that says what the net shows and what to try, in a frame."""
        height = 50 + 20 * len(lines)
        self.parts.append(
            f'<object class="TclsFrame" name="Frame1" left="{left}" top="{top}" width="{width}" height="{height}" '
            f'group="" text="" penstyle="0">\n'
            '  <font name="Arial" size="10" color="8388608" style="1" />\n</object>\n')
        self.parts.append(
            f'<object class="TclsText" name="Title" left="{left + 10}" top="{top + 10}" '
            f'width="{CHAR_WIDTH * len(title)}" height="16" group="" {text_attribute(title)}>\n'
            '  <font name="Arial" size="10" color="8388608" style="1" />\n</object>\n')
        top += 20
        for i, line in enumerate(lines):
            self.parts.append(
                f'<object class="TclsText" name="Note{i + 1}" left="{left + 10}" top="{top + 20 + 20 * i}" '
                f'width="{CHAR_WIDTH * len(line)}" height="16" group="" {text_attribute(line)}>\n'
                '  <font name="Arial" size="10" color="0" style="0" />\n</object>\n')

    def text(self):
        return "".join(self.parts)


def producer_consumer():
    n = Net()
    # The producer's cycle runs left to right along the top, the consumer's
    # right to left along the bottom; the buffer and its free slots sit
    # between them.
    n.place("Ready", 80, 100, tokens=1)
    n.timed("Tproduce", 180, 100, rate="2")
    n.place("Made", 280, 100)
    n.timed("Tdeliver", 380, 100, rate="10")
    n.place("Buffer", 380, 200)
    n.place("Slots", 480, 200, tokens=3)
    n.timed("Tfetch", 380, 300, rate="10", label="s")
    n.place("Got", 280, 300)
    n.timed("Tconsume", 180, 300, rate="1")
    n.place("Idle", 80, 300, tokens=1)
    n.arc("Ready", "Tproduce")
    n.arc("Tproduce", "Made")
    n.arc("Made", "Tdeliver")
    n.arc("Tdeliver", "Ready", via=[(380, 50), (80, 50)])
    n.arc("Slots", "Tdeliver")
    n.arc("Tdeliver", "Buffer")
    n.arc("Buffer", "Tfetch")
    n.arc("Tfetch", "Slots")
    n.arc("Tfetch", "Got")
    n.arc("Got", "Tconsume")
    n.arc("Tconsume", "Idle")
    n.arc("Idle", "Tfetch", via=[(80, 350), (380, 350)])
    n.note(40, 390, "Producer and consumer with a buffer of 3", [
        "The producer (top) makes an item and puts it into Buffer when a slot is free;",
        "the consumer (bottom) takes items out of Buffer and uses them.",
        "Analysis > Reachability graph: 16 markings, bounded, no dead marking.",
        "Analysis > Structural analysis: the P-invariant Buffer + Slots = 3 says the",
        "buffer never holds more than 3 items; Ready + Made = 1 and Got + Idle = 1.",
        "Simulate (the SIMULATION button): watch the items move through Buffer.",
    ])
    return n


def mutual_exclusion():
    n = Net()
    # Two processes, one above and one below the shared Mutex; each enters
    # its critical section only with the Mutex token.
    for row, y, lane in ((1, 100, 50), (2, 300, 350)):
        n.place(f"Idle{row}", 80, y, tokens=1)
        n.timed(f"Trequest{row}", 180, y)
        n.place(f"Wait{row}", 280, y)
        n.timed(f"Tenter{row}", 380, y, rate="5", label="sw")
        n.place(f"Crit{row}", 480, y)
        n.timed(f"Tleave{row}", 580, y, rate="2", label="e")
        n.arc(f"Idle{row}", f"Trequest{row}")
        n.arc(f"Trequest{row}", f"Wait{row}")
        n.arc(f"Wait{row}", f"Tenter{row}")
        n.arc(f"Tenter{row}", f"Crit{row}")
        n.arc(f"Crit{row}", f"Tleave{row}")
        n.arc(f"Tleave{row}", f"Idle{row}", via=[(580, lane), (80, lane)])
    n.place("Mutex", 480, 200, tokens=1, label="e")
    for row in (1, 2):
        n.arc("Mutex", f"Tenter{row}")
        n.arc(f"Tleave{row}", "Mutex")
    n.note(40, 390, "Mutual exclusion", [
        "Two processes share one critical section guarded by the token in Mutex.",
        "Analysis > Reachability graph: 8 markings, no dead marking; in none of them",
        "do Crit1 and Crit2 both hold a token.",
        "Analysis > Structural analysis: the P-invariant Crit1 + Crit2 + Mutex = 1.",
        "Try: give Mutex 2 tokens and build the graph again: 9 markings, both inside.",
    ])
    return n


def dining_philosophers():
    n = Net()
    # Each philosopher is a column, thinking at the top and eating below;
    # the fork between two columns is shared by the two neighbours. The fork
    # of the first and the last philosopher reaches round the outside.
    columns = (200, 440, 680)
    for i, x in enumerate(columns):
        n.place(f"Think{i}", x, 100, tokens=1)
        n.timed(f"Tleft{i}", x, 180, horizontal=True)
        n.place(f"HasLeft{i}", x, 260)
        n.timed(f"Tright{i}", x, 340, horizontal=True, label="ne")
        n.place(f"Eat{i}", x, 420)
        n.timed(f"Trelease{i}", x, 500, horizontal=True, label="s")
        n.arc(f"Think{i}", f"Tleft{i}")
        n.arc(f"Tleft{i}", f"HasLeft{i}")
        n.arc(f"HasLeft{i}", f"Tright{i}")
        n.arc(f"Tright{i}", f"Eat{i}")
        n.arc(f"Eat{i}", f"Trelease{i}")
        n.arc(f"Trelease{i}", f"Think{i}", via=[(x - 50, 500), (x - 50, 100)])
    forks = (80, 320, 560)
    for i, x in enumerate(forks):
        n.place(f"Fork{i}", x, 340, tokens=1)
    for i in range(3):
        # Fork i is the left fork of philosopher i and the right one of i - 1.
        n.arc(f"Fork{i}", f"Tleft{i}")
        n.arc(f"Trelease{i}", f"Fork{i}")
        if i > 0:
            n.arc(f"Fork{i}", f"Tright{i - 1}")
            n.arc(f"Trelease{i - 1}", f"Fork{i}")
    n.arc("Fork0", "Tright2", via=[(50, 340), (50, 600), (780, 600), (780, 340)])
    n.arc("Trelease2", "Fork0", via=[(740, 500), (740, 570), (80, 570)])
    n.note(40, 630, "Dining philosophers", [
        "Three philosophers sit round a table with one fork between each two of them.",
        "Each picks up the left fork (Tleft), then the right one (Tright), eats and",
        "puts both back (Trelease).",
        "Analysis > Reachability graph: 14 markings, one of them dead: the deadlock",
        "in which every philosopher holds the left fork (HasLeft0..2 = 1, no fork left).",
        "Simulate: sooner or later the net stops in that marking.",
    ], width=720)
    return n


def machine_repairman():
    n = Net()
    # Machines break one by one (the failure rate grows with the machines
    # running) and one repairman mends them one at a time.
    n.place("Up", 80, 100, tokens=3)
    n.timed("Tfail", 180, 100, rate="0.2*Up_TOKENS")
    n.place("Down", 280, 100)
    # The repair rate is the formula's reference value, so that a sweep of
    # Lmrepair can change it.
    n.timed("Trepair", 180, 200, rate="RefV")
    n.arc("Up", "Tfail")
    n.arc("Tfail", "Down")
    n.arc("Down", "Trepair", via=[(280, 200)])
    n.arc("Trepair", "Up", via=[(80, 200)])
    n.note(40, 260, "Machine repairman", [
        "Three machines, each failing at rate 0.2 (Tfail's rate is 0.2*Up_TOKENS),",
        "one repairman mending one machine at a time at rate 1 (Trepair).",
        "Analysis > Reachability graph: 4 markings. Then Analysis > Performance",
        "analysis > Steady Analysis: Add the tokens count of Up, take Lmrepair as the",
        "1st argument from 0.5 to 2 by 0.5 and Start: 1.795, 2.352, 2.569, 2.679",
        "machines up. At repair rate 1, 2.352 run on average (the closed form",
        "4.44 / 1.888 = 2.3517).",
    ])
    return n


def mm1k_queue():
    n = Net()
    n.place("Free", 80, 100, tokens=4)
    n.timed("Tarrive", 180, 100, rate="1")
    n.place("Queue", 280, 100)
    n.timed("Tserve", 380, 100, rate="2")
    n.arc("Free", "Tarrive")
    n.arc("Tarrive", "Queue")
    n.arc("Queue", "Tserve")
    n.arc("Tserve", "Free", via=[(380, 170), (80, 170)])
    n.note(40, 230, "M/M/1/K queue", [
        "Customers arrive at rate 1 (Tarrive) while the queue has room for them: the",
        "4 tokens of Free are its places, K = 4. One server serves at rate 2 (Tserve).",
        "Analysis > Reachability graph: 5 markings. Analysis > Performance analysis >",
        "Steady Analysis: Add the tokens count of Queue, take Lmserve as the 1st",
        "argument (Tserve's rate is the formula 2, so any range) and Start: 0.8387 at",
        "every point, the closed form 1.625 / 1.9375",
        "(the sum of n * 0.5^n over the sum of 0.5^n, n = 0 to 4).",
    ])
    return n


def kanban_line():
    n = Net()
    # Two stages in a row; each stage's cards go back to it once a part
    # leaves it, so a stage never holds more parts than it has cards.
    steps = [("Tin1", 100), ("Busy1", 180), ("Tdone1", 260), ("Ready1", 340), ("Tmove", 420),
             ("Busy2", 500), ("Tdone2", 580), ("Ready2", 660), ("Tout", 740)]
    for name, x in steps:
        if name.startswith("T"):
            n.timed(name, x, 200, rate="2" if name.startswith("Tdone") else "4", label="s")
        else:
            n.place(name, x, 200, label="s")
    for (a, _), (b, _) in zip(steps, steps[1:]):
        n.arc(a, b)
    n.place("Cards1", 260, 100, tokens=2)
    n.place("Cards2", 580, 100, tokens=2)
    n.arc("Cards1", "Tin1")
    n.arc("Tmove", "Cards1")
    n.arc("Cards2", "Tmove")
    n.arc("Tout", "Cards2")
    n.note(40, 260, "Kanban line", [
        "Two stages, each with 2 kanban cards (Cards1, Cards2). A part enters stage 1",
        "only with a free card, moves on only when stage 2 has a card free, and frees",
        "its card as it leaves.",
        "Analysis > Structural analysis: Cards1 + Busy1 + Ready1 = 2 and",
        "Cards2 + Busy2 + Ready2 = 2. Analysis > Reachability graph: 36 markings.",
        "Steady Analysis: Add \"Average operation rate of \" Tout, take Lmout as the 1st",
        "argument (its rate is a fixed formula, so any range) and Start: the line's",
        "throughput, 1.207 parts per time unit, the same as at Tin1 and Tmove.",
    ], width=720)
    return n


def tank_system():
    n = Net()
    # The pump fills the tank, the valve drains it into the vat, and every
    # 5 time units a bottle of 5 units is drawn from the vat.
    n.continuous("Upump", 80, 100, speed="2")
    n.tank("Tank", 180, 100, bound_max=10)
    n.continuous("Uvalve", 280, 100, speed="1")
    n.tank("Vat", 380, 100, bound_max=1000)
    n.timed("Tbottle", 480, 100, delay="5")
    n.place("Bottles", 580, 100)
    n.arc("Upump", "Tank", kind="TclsLinkContinuous")
    n.arc("Tank", "Uvalve", kind="TclsLinkContinuous")
    n.arc("Uvalve", "Vat", kind="TclsLinkContinuous")
    n.arc("Vat", "Tbottle", weight="5", kind="TclsLinkFlow")
    n.arc("Tbottle", "Bottles")
    n.note(40, 170, "Tank system", [
        "The pump (Upump) fills Tank at 2 units per time unit, the valve (Uvalve)",
        "lets 1 unit per time unit on into Vat; Tbottle draws 5 units from Vat as",
        "one bottle (a flow arc) 5 time units after it became able to.",
        "Simulate with time step 1: Tank rises by 1 per time unit, reaches its bound",
        "10 at time 12 and stays between 9 and 10; by time 30, 4 bottles are drawn.",
        "Add graph Tank_LEVEL and Vat_LEVEL to watch both levels.",
    ])
    return n


def inhibitor_and_test_arcs():
    n = Net()
    n.place("Key", 180, 60, tokens=1)
    n.place("Jobs", 80, 140, tokens=3)
    n.timed("Twork", 180, 140)
    n.place("Done", 280, 140)
    n.timed("Tpack", 380, 140)
    n.place("Packed", 480, 140)
    n.timed("Talarm", 80, 240)
    n.place("Alarm", 180, 240)
    n.place("Armed", 80, 330, tokens=1)
    n.arc("Key", "Twork", kind="TclsLinkTest")
    n.arc("Jobs", "Twork")
    n.arc("Twork", "Done")
    n.arc("Done", "Tpack")
    n.arc("Tpack", "Packed")
    n.arc("Packed", "Tpack", weight="2", via=[(480, 200), (380, 200)], kind="TclsLinkIngibitorCounter")
    n.arc("Jobs", "Talarm", kind="TclsLinkIngibitor")
    n.arc("Armed", "Talarm")
    n.arc("Talarm", "Alarm")
    n.note(40, 380, "Inhibitor, counting inhibitor and test arcs", [
        "Twork needs the token in Key (a dotted test arc) but does not take it.",
        "Tpack packs only while Packed holds fewer than 2 tokens (a counting",
        "inhibitor of weight 2). Talarm raises the alarm once (Armed), and only",
        "when Jobs is empty (an inhibitor arc).",
        "Analysis > Reachability graph: 12 markings and one dead marking: Jobs 0,",
        "Done 1, Packed 2, Alarm 1, Key still 1. Try: take Key's token away.",
    ])
    return n


def guards_and_priorities():
    n = Net()
    n.place("Source", 80, 100, tokens=5)
    n.timed("Tarrive", 180, 100)
    n.place("Request", 280, 100, label="s")
    # A formula may name only objects that come before it in the file.
    n.place("High", 480, 60)
    n.place("Low", 480, 140)
    n.instant("Thigh", 380, 60, guard="High_TOKENS!=3", priority="2")
    n.instant("Tlow", 380, 140, priority="1")
    n.arc("Source", "Tarrive")
    n.arc("Tarrive", "Request")
    n.arc("Request", "Thigh", via=[(330, 60)])
    n.arc("Request", "Tlow", via=[(330, 140)])
    n.arc("Thigh", "High")
    n.arc("Tlow", "Low")
    n.note(40, 200, "Guards and priorities", [
        "Five requests arrive one by one (Tarrive). Two instantaneous transitions",
        "compete for each: Thigh (priority 2, guard High_TOKENS!=3) and Tlow (priority 1).",
        "Analysis > Reachability graph: without priority mode the requests go either",
        "way: 4 dead markings (High 0 to 3). With 'Enable Priority Mode' Thigh wins",
        "while its guard holds: one dead marking, High 3 and Low 2.",
    ])
    return n


def two_groups():
    n = Net()
    # Two subnets, each in a group of its own, and the transition they
    # share in the group that joins them.
    n.place("A1", 80, 100, tokens=2, group="g1")
    n.timed("Ta", 180, 100, group="g1")
    n.place("A2", 280, 100, group="g1")
    n.place("B1", 80, 300, tokens=2, group="g2")
    n.timed("Tb", 180, 300, group="g2")
    n.place("B2", 280, 300, group="g2")
    n.timed("Tsync", 380, 200, group="s1-2")
    n.arc("A1", "Ta")
    n.arc("Ta", "A2")
    n.arc("B1", "Tb")
    n.arc("Tb", "B2")
    n.arc("A2", "Tsync", via=[(380, 100)])
    n.arc("B2", "Tsync", via=[(380, 300)])
    n.arc("Tsync", "A1", via=[(430, 200), (430, 40), (80, 40)])
    n.arc("Tsync", "B1", via=[(430, 200), (430, 360), (80, 360)])
    n.note(40, 400, "Two groups for the tensorial construction", [
        "The net is split into group g1 (A1, Ta, A2) and group g2 (B1, Tb, B2);",
        "Tsync belongs to s1-2, the transitions the two groups share.",
        "Analysis > Reachability graph: 9 markings. Check 'Tensorial' and build",
        "again: the graph composed from the groups' own graphs has the same 9.",
    ])
    return n


SAMPLES = {
    "ProducerConsumer.pn2": producer_consumer,
    "MutualExclusion.pn2": mutual_exclusion,
    "DiningPhilosophers.pn2": dining_philosophers,
    "MachineRepairman.pn2": machine_repairman,
    "MM1KQueue.pn2": mm1k_queue,
    "KanbanLine.pn2": kanban_line,
    "TankSystem.pn2": tank_system,
    "InhibitorAndTestArcs.pn2": inhibitor_and_test_arcs,
    "GuardsAndPriorities.pn2": guards_and_priorities,
    "TwoGroups.pn2": two_groups,
}


def main():
    cli = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build/default/bin/tessaly-cli")
    folder = os.path.join(ROOT, "Samples")
    os.makedirs(folder, exist_ok=True)
    for name, build in SAMPLES.items():
        path = os.path.join(folder, name)
        draft = path + ".draft"
        with open(draft, "w", encoding="utf-8", newline="\n") as out:
            out.write(build().text())
        subprocess.run([cli, "resave", draft, path], check=True)
        os.remove(draft)


if __name__ == "__main__":
    main()
