#!/usr/bin/env python3
"""Prints deb-src entries (deb822) for the Debian archives this machine already installs from.

The entries are made from the machine's own apt sources, so no archive host is written in the
repository: every enabled "deb" entry whose suite belongs to this release (bookworm,
bookworm-updates, bookworm-security, ...) becomes a "deb-src" entry with the same address,
components and signing key. Entries of other suites (third-party archives) are left out.
"""
import pathlib
import re
import sys

APT = pathlib.Path("/etc/apt")


def release_codename():
    for line in pathlib.Path("/etc/os-release").read_text().splitlines():
        key, _, value = line.partition("=")
        if key == "VERSION_CODENAME":
            return value.strip().strip('"')
    sys.exit("source-entries: /etc/os-release names no VERSION_CODENAME")


def deb822_entries(text):
    """Yields each stanza of a .sources file as a dict of its fields."""
    for stanza in re.split(r"\n\s*\n", text):
        fields, key = {}, None
        for line in stanza.splitlines():
            if line.startswith("#") or not line.strip():
                continue
            if line[0].isspace() and key:
                fields[key] += "\n" + line
                continue
            key, _, value = line.partition(":")
            key = key.strip().lower()
            fields[key] = value.strip()
        if fields:
            yield fields


ONE_LINE = re.compile(r"^deb\s+(?:\[([^\]]*)\]\s+)?(\S+)\s+(\S+)\s*(.*)$")


def one_line_entries(text):
    """Yields each "deb" line of a .list file in the shape of a .sources stanza."""
    for line in text.splitlines():
        match = ONE_LINE.match(line.split("#", 1)[0].strip())
        if not match:
            continue
        options, uri, suite, components = match.groups()
        fields = {"types": "deb", "uris": uri, "suites": suite, "components": components}
        for option in (options or "").split():
            name, _, value = option.partition("=")
            fields[name.lower()] = value
        yield fields


def main():
    codename = release_codename()
    files = [APT / "sources.list"] + sorted((APT / "sources.list.d").glob("*"))
    entries = []
    for path in files:
        if path.suffix == ".sources":
            entries += deb822_entries(path.read_text())
        elif path.name == "sources.list" or path.suffix == ".list":
            if path.exists():
                entries += one_line_entries(path.read_text())
    printed = 0
    for fields in entries:
        if "deb" not in fields.get("types", "").split() or fields.get("enabled", "yes") == "no":
            continue
        suites = [s for s in fields.get("suites", "").split()
                  if s == codename or s.startswith(codename + "-")]
        if not suites:
            continue
        print("Types: deb-src")
        print("URIs: " + fields["uris"])
        print("Suites: " + " ".join(suites))
        print("Components: " + fields.get("components", "main"))
        if "signed-by" in fields:
            print("Signed-By: " + fields["signed-by"])
        print()
        printed += 1
    if not printed:
        sys.exit(f"source-entries: no apt source of this machine installs from {codename}")


main()
