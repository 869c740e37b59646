#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
"""The software bill of materials of an executable, in CycloneDX 1.5 JSON:
what a vulnerability scanner reads to know what a static executable holds,
which it cannot see in the file itself. This module owns its form; the
notices (notices.py) decide what goes in it, from the link map.

The document names the program (metadata.component: its name, version,
licence and the SHA-256 of the executable) and, as components, each Debian
source package whose code the link took: its exact version as a package
URL (pkg:deb/debian/glibc@2.36-9%2Bdeb12u15?arch=source&distro=debian-12),
its licence as an SPDX expression, the source package a toolchain package
rebuilt (pedigree.ancestors), the binary packages that installed what the
link took (nested components), and the property intro:linkage = static.

The build tree holds the document of the executable as linked; the release
(release.py) writes, beside each release file and inside it, the document
of the executable it packs, dated by the release time and with a serial
number derived from its content, so that it is reproducible too.
"""

import datetime
import hashlib
import json
import urllib.parse
import uuid

from checksums import sha256

SPEC_VERSION = "1.5"
# The namespace of the serial numbers: each is this namespace's UUID of the
# SHA-256 of the document it numbers.
SERIAL_NAMESPACE = uuid.uuid5(uuid.NAMESPACE_URL, "https://cyclonedx.org/intro")
LINKAGE = "intro:linkage"
DPKG_NAME = "intro:dpkg-package"


def file_name(program):
    """The document's name in an archive or package, beside the notices."""
    return f"{program}.cdx.json"


def distro():
    """The distro qualifier of this machine's package URLs: debian-12."""
    fields = {}
    try:
        with open("/etc/os-release", encoding="utf-8") as text:
            for line in text:
                name, _, value = line.strip().partition("=")
                fields[name] = value.strip('"')
    except FileNotFoundError:
        return None
    if "ID" not in fields or "VERSION_ID" not in fields:
        return None
    return f"{fields['ID']}-{fields['VERSION_ID']}"


def purl(name, version, arch, distribution):
    """A Debian package's URL (purl): pkg:deb/debian/NAME@VERSION?QUALIFIERS."""
    qualifiers = {"arch": arch}
    if distribution:
        qualifiers["distro"] = distribution
    encoded = "&".join(f"{key}={urllib.parse.quote(value, safe='')}" for key, value in sorted(qualifiers.items()))
    return (f"pkg:deb/debian/{urllib.parse.quote(name, safe='')}@{urllib.parse.quote(version, safe='')}"
            f"?{encoded}")


def source_component(source, distribution, program):
    """The component of one source package of the link (notices.analyse())."""
    component = source["component"]
    ref = purl(source["source"], source["version"], "source", distribution)
    description = f"{component.name}, linked statically into {program}."
    if component.more:
        description += " " + component.more
    entry = {
        "type": "library",
        "bom-ref": ref,
        "name": source["source"],
        "version": source["version"],
        "description": description,
        "licenses": [{"expression": component.spdx}],
        "purl": ref,
    }
    if source["upstream"]:
        name, version = source["upstream"]
        ancestor = purl(name, version, "source", distribution)
        entry["pedigree"] = {"ancestors": [{"type": "library", "bom-ref": f"{ref}#ancestor", "name": name,
                                            "version": version, "purl": ancestor}]}
    entry["components"] = []
    for package in source["packages"]:
        url = purl(package["package"], package["version"], package["architecture"], distribution)
        entry["components"].append({"type": "library", "bom-ref": url, "name": package["package"],
                                    "version": package["version"], "purl": url,
                                    "properties": [{"name": DPKG_NAME, "value": package["name"]}]})
    entry["properties"] = [{"name": LINKAGE, "value": "static"}]
    return entry


def document(program, covered, executable):
    """The document of executable, as linked, for program (a dict of name,
    version, description, licence and copyright) and the sources that the
    notices found in its link."""
    distribution = distro()
    components = [source_component(source, distribution, program["name"]) for source in covered]
    return {
        "bomFormat": "CycloneDX",
        "specVersion": SPEC_VERSION,
        "version": 1,
        "metadata": {
            "component": {
                "type": "application",
                "bom-ref": program["name"],
                "name": program["name"],
                "version": program["version"],
                "description": program["description"],
                "copyright": program["copyright"],
                "licenses": [{"license": {"id": program["licence"]}}],
                "hashes": [{"alg": "SHA-256", "content": sha256(executable)}],
                "properties": [{"name": "intro:platform", "value": program["platform"]}],
            },
        },
        "components": components,
        "dependencies": [{"ref": program["name"], "dependsOn": [entry["bom-ref"] for entry in components]}]
        + [{"ref": entry["bom-ref"]} for entry in components],
    }


def dumps(doc):
    return json.dumps(doc, indent=2, ensure_ascii=False) + "\n"


def write(path, doc):
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        out.write(dumps(doc))


def load(path):
    with open(path, encoding="utf-8") as text:
        return json.load(text)


def for_release(path, executable, epoch=None):
    """The text of the document at path for the executable a release packs
    (its hash in place of the linked one's), dated by epoch where it is
    given, with a serial number made of the rest of its content."""
    doc = load(path)
    doc.pop("serialNumber", None)
    doc["metadata"]["component"]["hashes"] = [{"alg": "SHA-256", "content": sha256(executable)}]
    if epoch is not None:
        stamp = datetime.datetime.fromtimestamp(epoch, datetime.timezone.utc)
        doc["metadata"] = {"timestamp": stamp.strftime("%Y-%m-%dT%H:%M:%SZ"), **doc["metadata"]}
    serial = uuid.uuid5(SERIAL_NAMESPACE, hashlib.sha256(dumps(doc).encode()).hexdigest())
    ordered = {"bomFormat": doc.pop("bomFormat"), "specVersion": doc.pop("specVersion"),
               "serialNumber": f"urn:uuid:{serial}", **doc}
    return dumps(ordered)


def source_packages(doc):
    """{(name, version)} of every source package the document names, and
    every one a toolchain package rebuilt."""
    pairs = set()
    for entry in doc["components"]:
        pairs.add((entry["name"], entry["version"]))
        for ancestor in entry.get("pedigree", {}).get("ancestors", []):
            pairs.add((ancestor["name"], ancestor["version"]))
    return pairs


def built_using(doc):
    """The value of a Debian package's Built-Using field for the document."""
    return ", ".join(f"{name} (= {version})" for name, version in sorted(source_packages(doc)))


def binary_packages(doc):
    """{package as dpkg names it: version} of every binary package the
    document names."""
    found = {}
    for entry in doc["components"]:
        for package in entry.get("components", []):
            name = next(item["value"] for item in package["properties"] if item["name"] == DPKG_NAME)
            found[name] = package["version"]
    return found
