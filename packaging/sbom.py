# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
"""The software bill of materials of an executable, in CycloneDX 1.5 JSON,
for scanners, which cannot see what a static executable holds: this module
owns its form, notices.py decides what goes in it.
"""

import datetime
import hashlib
import json
import urllib.parse
import uuid

from checksums import sha256

# Each serial number is this namespace's UUID of the document's SHA-256.
SERIAL_NAMESPACE = uuid.uuid5(uuid.NAMESPACE_URL, "https://cyclonedx.org/intro")
DPKG_NAME = "intro:dpkg-package"


def distro():
    """The distro qualifier of this machine's package URLs: debian-12."""
    with open("/etc/os-release", encoding="utf-8") as text:
        fields = dict(line.strip().partition("=")[::2] for line in text if "=" in line)
    return f"{fields['ID'].strip(chr(34))}-{fields['VERSION_ID'].strip(chr(34))}"


def purl(name, version, arch, distribution):
    quote = lambda text: urllib.parse.quote(text, safe="")  # noqa: E731
    return f"pkg:deb/debian/{quote(name)}@{quote(version)}?arch={quote(arch)}&distro={quote(distribution)}"


def source_component(source, distribution, program):
    """The component of one source package notices.analyse() found."""
    component = source["component"]
    ref = purl(source["source"], source["version"], "source", distribution)
    description = f"{component.name}, linked statically into {program}."
    if component.more:
        description += " " + component.more
    entry = {"type": "library", "bom-ref": ref, "name": source["source"], "version": source["version"],
             "description": description, "licenses": [{"expression": component.spdx}], "purl": ref}
    if source["upstream"]:
        name, version = source["upstream"]
        entry["pedigree"] = {"ancestors": [{"type": "library", "bom-ref": f"{ref}#ancestor", "name": name,
                                            "version": version,
                                            "purl": purl(name, version, "source", distribution)}]}
    entry["components"] = []
    for package in source["packages"]:
        url = purl(package["package"], package["version"], package["architecture"], distribution)
        entry["components"].append({"type": "library", "bom-ref": url, "name": package["package"],
                                    "version": package["version"], "purl": url,
                                    "properties": [{"name": DPKG_NAME, "value": package["name"]}]})
    entry["properties"] = [{"name": "intro:linkage", "value": "static"}]
    return entry


def document(program, covered, executable):
    """The document of executable, as linked, for program and the sources
    found in its link."""
    distribution = distro()
    components = [source_component(source, distribution, program["name"]) for source in covered]
    return {
        "bomFormat": "CycloneDX",
        "specVersion": "1.5",
        "version": 1,
        "metadata": {"component": {
            "type": "application", "bom-ref": program["name"], "name": program["name"],
            "version": program["version"], "description": program["description"],
            "copyright": program["copyright"], "licenses": [{"license": {"id": program["licence"]}}],
            "hashes": [{"alg": "SHA-256", "content": sha256(executable)}],
            "properties": [{"name": "intro:platform", "value": program["platform"]}]}},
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
    """The text of the document at path for the executable a release packs,
    dated by epoch where it is given."""
    doc = load(path)
    doc["metadata"]["component"]["hashes"] = [{"alg": "SHA-256", "content": sha256(executable)}]
    if epoch is not None:
        stamp = datetime.datetime.fromtimestamp(epoch, datetime.timezone.utc)
        doc["metadata"] = {"timestamp": stamp.strftime("%Y-%m-%dT%H:%M:%SZ"), **doc["metadata"]}
    serial = uuid.uuid5(SERIAL_NAMESPACE, hashlib.sha256(dumps(doc).encode()).hexdigest())
    return dumps({"bomFormat": doc.pop("bomFormat"), "specVersion": doc.pop("specVersion"),
                  "serialNumber": f"urn:uuid:{serial}", **doc})


def source_packages(doc):
    """{(name, version)} of every source package the document names, and
    every one a toolchain package rebuilt."""
    return {(named["name"], named["version"]) for entry in doc["components"]
            for named in [entry] + entry.get("pedigree", {}).get("ancestors", [])}


def built_using(doc):
    return ", ".join(f"{name} (= {version})" for name, version in sorted(source_packages(doc)))


def binary_packages(doc):
    """{package as dpkg names it: version} of every binary package the
    document names."""
    return {next(item["value"] for item in package["properties"] if item["name"] == DPKG_NAME): package["version"]
            for entry in doc["components"] for package in entry.get("components", [])}
