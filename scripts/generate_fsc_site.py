#!/usr/bin/env python3
"""Writes a synthetic FireSec configuration file (*.fsc) for benchmarks and load tests.

The site is a computer (a container) with channels, each channel with up to eight panels, each
panel with up to 250 addressable devices (detectors, call points, relays, sounders), and M zones
that carry every zone parameter. Devices join one zone, every seventh one a second zone. The file
is windows-1251 with CR LF line ends, as the vendor software writes it.

--devices N counts every device record that a reader imports: channels, panels and the devices on
them (the computer is a container and is not counted). The output is a pure function of the
arguments, so the same command always writes the same file.
"""

import argparse
import random
import sys
from xml.sax.saxutils import quoteattr

CONTAINER = "F8340ECE-C950-498D-88CD-DCBABBC604F3"
TYPES = [
    # (index, name, type identifier); the first three are the site's backbone
    (0, "Компьютер", CONTAINER),
    (1, "Канал USB", "28A7487A-BA32-486C-9955-E251AF2E9DD4"),
    (2, "Рубеж-2АМ", "02CE2CC4-D71F-4EAA-ACCC-4F2E870F548C"),
    (3, "ИП 212-64", "4AC772DE-7A55-4CF3-BDD7-15BF93ECD04D"),
    (4, "ИП 101-29", "1E045AD6-66F9-4F0B-901C-68C46C89E8DA"),
    (5, "ИПР 513-11", "CD7FCB14-F808-415C-A8B7-11C512C275B4"),
    (6, "РМ-1", "4A60242A-572E-41A8-8B87-2FE6B6DC4ACE"),
    (7, "Оповещатель", "4935848F-0084-4151-A0C8-3A900E3CB5C5"),
]
# (type index, name prefix, extra properties) of the devices on a panel, used in turn
END_DEVICES = [
    (3, "Дымовой извещатель", [("AllowControl", "0")]),
    (3, "Дымовой извещатель", []),
    (4, "Тепловой извещатель", [("Config$TempLimit", "70")]),
    (5, "Ручной извещатель", []),
    (6, "Релейный модуль", [("ControlType", "1"), ("AllowControl", "1")]),
    (7, "Оповещатель", [("ControlType", "0")]),
]
PANELS_PER_CHANNEL = 8
DEVICES_PER_PANEL = 250
FIRST_ZONE_INDEX = 100


class SiteWriter:
    def __init__(self, devices, zones, seed):
        self.remaining = devices
        self.zones = zones
        self.random = random.Random(seed)
        self.lines = []
        self.end_device_count = 0

    def guid(self):
        value = "%032X" % self.random.getrandbits(128)
        return "{%s-%s-%s-%s-%s}" % (value[:8], value[8:12], value[12:16], value[16:20], value[20:])

    def emit(self, depth, text):
        self.lines.append("  " * depth + text)

    def dev_open(self, depth, drv, addr, name, empty=False):
        self.remaining -= 1
        end = "/>" if empty else ">"
        self.emit(depth, '<dev drv="%d" addr="%d" name=%s guid="%s"%s'
                  % (drv, addr, quoteattr(name), self.guid(), end))

    def write_types(self):
        for index, name, type_id in TYPES:
            braced = "{%s}" % type_id
            self.emit(1, '<drv idx="%d" name=%s id="%s"/>' % (index, quoteattr(name), braced))

    def write_zones(self):
        for number in range(1, self.zones + 1):
            fire = number % 2 == 1
            self.emit(1, '<zone no="%d" idx="%d" name=%s desc=%s>' % (
                number, FIRST_ZONE_INDEX + number, quoteattr("Зона %d" % number),
                quoteattr("Помещение %d, этаж %d" % (number, 1 + number // 20))))
            params = [("ZoneType", "0" if fire else "1"), ("Skipped", "0" if fire else "1")]
            if fire:
                params += [("FireDeviceCount", "2"), ("EnableExitTime", "1"),
                           ("ExitTime", "120"), ("ExitRestoreType", str(number // 2 % 2))]
            else:
                params += [("GuardZoneType", str(number % 4)), ("Delay", "30"), ("AutoSet", "600")]
            for name, value in params:
                self.emit(2, '<param name="%s" value="%s"/>' % (name, value))
            self.emit(1, "</zone>")

    def write_end_device(self, depth, addr):
        drv, prefix, props = END_DEVICES[self.end_device_count % len(END_DEVICES)]
        self.end_device_count += 1
        self.dev_open(depth, drv, addr, "%s %d" % (prefix, self.end_device_count))
        self.emit(depth + 1, '<prop name="Config$SerialNum" value="%d"/>'
                  % (100000 + self.end_device_count))
        for name, value in props:
            self.emit(depth + 1, '<prop name="%s" value="%s"/>' % (name, value))
        if self.zones:
            first = self.end_device_count % self.zones
            self.emit(depth + 1, '<inZ idz="%d"/>' % (FIRST_ZONE_INDEX + 1 + first))
            if self.end_device_count % 7 == 0 and self.zones > 1:
                second = (first + 1) % self.zones
                self.emit(depth + 1, '<inZ idz="%d"/>' % (FIRST_ZONE_INDEX + 1 + second))
        self.emit(depth, "</dev>")

    def write_devices(self):
        self.dev_open(1, 0, 0, "Компьютер")
        self.remaining += 1  # the container is not imported
        channel = 0
        while self.remaining > 0:
            channel += 1
            self.dev_open(2, 1, channel, "Канал %d" % channel)
            for panel in range(1, PANELS_PER_CHANNEL + 1):
                if self.remaining <= 0:
                    break
                self.dev_open(3, 2, panel, "Прибор %d.%d" % (channel, panel))
                for addr in range(1, min(DEVICES_PER_PANEL, self.remaining) + 1):
                    self.write_end_device(4, addr)
                self.emit(3, "</dev>")
            self.emit(2, "</dev>")
        self.emit(1, "</dev>")

    def text(self):
        self.lines = ['<?xml version="1.0" encoding="windows-1251"?>', "<config>"]
        self.write_types()
        self.write_zones()
        self.write_devices()
        self.lines.append("</config>")
        return "\r\n".join(self.lines) + "\r\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--devices", type=int, required=True, help="device records to import")
    parser.add_argument("--zones", type=int, required=True, help="number of zones")
    parser.add_argument("--seed", type=int, default=1, help="seed of the device identifiers")
    parser.add_argument("output", help="file to write")
    args = parser.parse_args()
    if args.devices < 0 or args.zones < 0:
        parser.error("counts must not be negative")
    text = SiteWriter(args.devices, args.zones, args.seed).text()
    with open(args.output, "wb") as output:
        output.write(text.encode("cp1251"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
