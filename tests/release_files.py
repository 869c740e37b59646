#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
"""The release's tests of the files it packed, in packages/ of the release
tree, as users receive them: each unpacks one platform's archive and package
into a folder of its own and looks at what they hold, from outside, reading
nothing of packaging/.

  release_files.py unpack MANIFEST PACKAGES WORK
      unpacks the platform's archive into WORK/archive and its package, if
      it has one, into WORK/deb (dpkg-deb --raw-extract), afresh
  release_files.py archive MANIFEST PACKAGES WORK SOURCE_DIR
      the archive holds the source's READMEs and the notices; its
      documents end their lines with CR LF in a Windows zip and LF
      elsewhere, and a zip's that hold non-ASCII text start with a
      byte-order mark, which is nowhere else; its bill of materials, inside
      and beside it, gives its executable's SHA-256; a Linux executable is
      static; the web page holds the WASI module the zip holds
  release_files.py deb MANIFEST PACKAGES WORK SOURCE_DIR REFERENCE
      the package holds the source's READMEs, the archive's notices and
      executable, and its bill of materials, beside it too, which gives the
      executable's SHA-256; its Built-Using names exactly the source
      packages its notices and its bill of materials name; it holds the
      files the package REFERENCE holds
  release_files.py install MANIFEST PACKAGES WORK
      in a throwaway root (dpkg's --root), beside a stand-in for the
      manpages package and its intro(1), the package installs, gives
      `man intro` its page, diverting the stand-in's, and is purged leaving
      no file and no diversion, the stand-in's page back; its scripts run
      where the machine is read-only and the package database the root's
  release_files.py addresses MANIFEST PACKAGES SOURCE_DIR
      no file of PACKAGES, nor what one holds, carries an address of the
      commit its build information names (git's, in SOURCE_DIR, or, in a
      source without git, INTRO_COMMIT_ADDRESSES's) but the Maintainer's,
      whose address is theirs to give; each finding is said once. Where the
      addresses are not known, it is skipped (status 77)
  release_files.py prints FIXTURE [--readme README] [--cwd DIR] [COMMAND...]
      COMMAND, or the command README gives for running the WASI module,
      run in DIR, prints exactly FIXTURE

MANIFEST is the platform's build tree's intro-manifest.json, for its
release plan. Each fails naming the file and what is wrong with it.
"""

import base64
import gzip
import hashlib
import html
import io
import json
import os
import re
import shlex
import shutil
import subprocess
import sys
import tarfile
import zipfile

BOM = b"\xef\xbb\xbf"
problems = []


def check(ok, message):
    if not ok:
        problems.append(message)


def sha256(path):
    with open(path, "rb") as data:
        return hashlib.sha256(data.read()).hexdigest()


def plan_of(manifest):
    with open(manifest, encoding="utf-8") as text:
        fields = json.load(text)
    return fields["plan"], fields["name"]


def unpack(manifest, packages, work):
    plan, _ = plan_of(manifest)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(os.path.join(work, "archive"))
    archive = os.path.join(packages, plan["archive"])
    if plan["format"] == "zip":
        with zipfile.ZipFile(archive) as packed:
            packed.extractall(os.path.join(work, "archive"))
            # zipfile keeps no modes: the executable bits, as unzip gives them.
            for info in packed.infolist():
                os.chmod(os.path.join(work, "archive", info.filename), (info.external_attr >> 16) & 0o777)
    else:
        with tarfile.open(archive) as packed:
            packed.extractall(os.path.join(work, "archive"))
    if plan["deb"]:
        subprocess.run(["dpkg-deb", "--raw-extract", os.path.join(packages, plan["deb"]), os.path.join(work, "deb")],
                       check=True)


def source_pairs(bill):
    """{(source package, version)} that a bill of materials names, a
    toolchain package's rebuilt source among them."""
    pairs = set()
    for component in bill["components"]:
        for named in [component] + component.get("pedigree", {}).get("ancestors", []):
            pairs.add((named["name"], named["version"]))
    return pairs


def bill_gives(path, executable, where):
    with open(path, encoding="utf-8") as text:
        bill = json.load(text)
    hashes = [entry["content"] for entry in bill["metadata"]["component"]["hashes"] if entry["alg"] == "SHA-256"]
    check(hashes == [sha256(executable)], f"{where}: {os.path.basename(path)} does not give the SHA-256 of "
                                          f"{os.path.basename(executable)}")
    return bill


def archive_files(manifest, packages, work, source_dir):
    plan, name = plan_of(manifest)
    archive = plan["archive"]
    top = os.path.join(work, "archive", plan["archive_top"])
    check(os.listdir(os.path.join(work, "archive")) == [plan["archive_top"]], f"{archive}: not one folder "
                                                                              f"{plan['archive_top']}")
    windows = plan["system"] == "Windows"
    for readme in ("README.md", "README.id.md"):
        with open(os.path.join(source_dir, readme), "rb") as original, open(os.path.join(top, readme), "rb") as held:
            shown = held.read()
            if windows:
                shown = shown.removeprefix(BOM).replace(b"\r\n", b"\n")
            check(shown == original.read(), f"{archive}: {readme} is not the source's")
            # A reader in Notepad or less sees its title first.
            check(shown.startswith(b"# "), f"{archive}: {readme} does not open with its title")
    notices = os.path.join(top, "THIRD-PARTY-NOTICES.txt")
    check(os.path.isfile(notices) and os.path.getsize(notices) > 0, f"{archive}: holds no third-party notices")
    # The documents end their lines as the platform's own editors expect.
    # Notepad before Windows 10 1903 reads UTF-8 as such only after a
    # byte-order mark; anywhere else it is a stray character. The bill of
    # materials is for programs: plain JSON.
    for document in sorted(os.listdir(top)):
        path = os.path.join(top, document)
        if not os.path.isfile(path) or document == plan["bom"]:
            continue
        with open(path, "rb") as data:
            text = data.read()
        marked = windows and text.startswith(BOM)
        if windows:
            check(re.fullmatch(rb"(?:[^\r\n]*\r\n)+", text) is not None,
                  f"{archive}: {document} has a line that does not end with CR LF")
            check(marked or text.isascii(), f"{archive}: {document} holds non-ASCII text but no byte-order mark")
        else:
            check(b"\r" not in text, f"{archive}: {document} has a CR in it")
        check(BOM not in text[3 if marked else 0 :], f"{archive}: {document} holds a byte-order mark inside")
    executable = os.path.join(work, "archive", plan["executable"]["archive"])
    bill_gives(os.path.join(top, plan["bom"]), executable, archive)
    bill_gives(os.path.join(packages, plan["boms"][0]), executable, archive)
    if plan["page"]:
        # The page holds the very module the zip holds, gzipped in base64,
        # and its notices, whatever marks their paragraphs.
        with open(os.path.join(packages, plan["page"]), encoding="utf-8") as page:
            text = page.read()
        packed = re.search(r'<script type="application/gzip" id="module"[^>]*>([^<]*)<', text)
        shown = [html.unescape(re.sub(r"</?span[^>]*>", "", notice))
                 for notice in re.findall(r'<pre class="notice">(.*?)</pre>', text, re.S)]
        with open(os.path.join(top, "THIRD-PARTY-NOTICES.txt"), encoding="utf-8") as notices:
            check(notices.read() in shown, f"{plan['page']}: its notices are not {archive}'s THIRD-PARTY-NOTICES.txt")
        try:
            held = gzip.decompress(base64.b64decode(packed.group(1))) if packed else None
        except (ValueError, OSError, EOFError):
            held = None
        with open(executable, "rb") as module:
            check(held == module.read(), f"{plan['page']} does not hold the module {archive} holds")
    if plan["system"] == "Linux":
        headers = subprocess.run(["readelf", "--program-headers", executable], capture_output=True, text=True,
                                 env=dict(os.environ, LC_ALL="C"), check=True).stdout
        check("INTERP" not in headers, f"{archive}: {os.path.basename(executable)} is linked dynamically")


def deb_files(manifest, packages, work, source_dir, reference):
    plan, name = plan_of(manifest)
    deb = plan["deb"]
    docs = os.path.join(work, "deb", "usr", "share", "doc", name)
    top = os.path.join(work, "archive", plan["archive_top"])
    def document(name):
        """A document of the package, as dh_compress may have left it."""
        path = os.path.join(docs, name)
        with gzip.open(path + ".gz") if os.path.exists(path + ".gz") else open(path, "rb") as data:
            return data.read()
    for readme in ("README.md", "README.id.md"):
        with open(os.path.join(source_dir, readme), "rb") as original:
            check(document(readme) == original.read(), f"{deb}: {readme} is not the source's")
    with open(os.path.join(top, "THIRD-PARTY-NOTICES.txt"), "rb") as ours:
        notices = ours.read()
    check(document("THIRD-PARTY-NOTICES.txt") == notices, f"{deb}: holds other notices than {plan['archive']}")
    executable = os.path.join(work, "deb", plan["executable"]["deb"])
    check(sha256(executable) == sha256(os.path.join(work, "archive", plan["executable"]["archive"])),
          f"{deb}: holds another executable than {plan['archive']}")
    bill = bill_gives(os.path.join(docs, plan["bom"]), executable, deb)
    bill_gives(os.path.join(packages, plan["boms"][1]), executable, deb)
    field = subprocess.run(["dpkg-deb", "--field", os.path.join(packages, deb), "Built-Using"], capture_output=True,
                           text=True, check=True).stdout.strip()
    built_using = set(re.findall(r"([^ ,]+) \(= ([^)]+)\)", field))
    named = set()
    for line in re.findall(r"^   Debian source package: (.*)$", notices.decode(), re.M):
        named |= set(re.findall(r"([^ ,]+) ([^ ,]+)", line.replace(", built from ", ",")))
    check(built_using == named, f"{deb}: Built-Using is {field!a}, its notices name {sorted(named)}")
    check(built_using == source_pairs(bill), f"{deb}: Built-Using is {field!a}, its bill of materials names "
                                             f"{sorted(source_pairs(bill))}")

    def listing(package):
        out = subprocess.run(["dpkg-deb", "--contents", package], capture_output=True, text=True, check=True,
                             env=dict(os.environ, LC_ALL="C")).stdout
        return [(line.split()[0], line.split()[5]) for line in out.splitlines()]
    check(listing(os.path.join(packages, deb)) == listing(os.path.join(packages, reference)),
          f"{deb}: holds other files than {reference}")


def install(manifest, packages, work):
    plan, name = plan_of(manifest)
    deb, top = plan["deb"], os.path.join(work, "install")
    root, admin = os.path.join(top, "root"), os.path.join(top, "root", "var", "lib", "dpkg")
    shutil.rmtree(top, ignore_errors=True)
    for folder in (os.path.join(admin, "info"), os.path.join(admin, "updates"), os.path.join(top, "stand-in", "DEBIAN"),
                   os.path.join(top, "stand-in", "usr", "share", "man", "man1")):
        os.makedirs(folder)
    open(os.path.join(admin, "status"), "w").close()
    page = os.path.join("usr", "share", "man", "man1", "intro.1.gz")
    stand_in = gzip.compress(b".TH INTRO 1\nThe manpages package's introduction to section 1.\n", mtime=0)
    with open(os.path.join(top, "stand-in", page), "wb") as out:
        out.write(stand_in)
    with open(os.path.join(top, "stand-in", "DEBIAN", "control"), "w", encoding="utf-8") as out:
        out.write("Package: manpages\nVersion: 1\nArchitecture: all\nMaintainer: A <a@b.example>\nDescription: x\n")
    # Its scripts run as root of a user namespace of their own, with no
    # capability and the machine read-only: one that does not keep to the
    # root dpkg gives it (DPKG_ROOT) fails. dpkg wants root's PATH, which a
    # user's lacks.
    dpkg = ["bwrap", "--unshare-all", "--unshare-user", "--uid", "0", "--gid", "0", "--cap-drop", "ALL",
            "--die-with-parent", "--new-session", "--ro-bind", "/", "/", "--bind", top, top, "--dev", "/dev",
            "--proc", "/proc", "--setenv", "PATH", "/usr/sbin:/usr/bin:/sbin:/bin", "--", "dpkg", f"--root={root}",
            f"--log={top}/dpkg.log", "--force-script-chrootless"]
    man = ["man", "--manpath", os.path.join(root, "usr", "share", "man"), "--where", "intro"]

    def run(*words):
        result = subprocess.run(words, capture_output=True, text=True, env=dict(os.environ, LC_ALL="C"), check=False)
        check(result.returncode == 0, f"{deb}: {' '.join(words[-2:])} failed: {result.stdout}{result.stderr}")
        return result.stdout.strip()

    def tree():
        """{path: its bytes, its link's target, or None for a folder} of
        what the root holds, but dpkg's database."""
        found = {}
        for folder, folders, files in os.walk(root):
            for path in (os.path.join(folder, name) for name in folders + files):
                if path == admin or path.startswith(admin + os.sep):
                    continue
                if os.path.islink(path):
                    found[path] = os.readlink(path)
                elif os.path.isdir(path):
                    found[path] = None
                else:
                    with open(path, "rb") as data:
                        found[path] = data.read()
        return found

    run("dpkg-deb", "--root-owner-group", "--build", os.path.join(top, "stand-in"), os.path.join(top, "manpages.deb"))
    run(*dpkg, "--add-architecture", run("dpkg-deb", "--field", os.path.join(packages, deb), "Architecture"))
    run(*dpkg, "--install", os.path.join(top, "manpages.deb"))
    before = tree()
    run(*dpkg, "--install", os.path.join(packages, deb))
    if problems:
        return
    shown = run(*man)
    with open(os.path.join(work, "deb", page), "rb") as ours, open(shown or os.devnull, "rb") as held:
        check(held.read() == ours.read(), f"{deb}: installed, man intro shows {shown or 'nothing'}, not its page")
    with open(os.path.join(root, page.replace("intro.1", "intro.distrib.1")), "rb") as aside:
        check(aside.read() == stand_in, f"{deb}: installed, manpages' intro(1) is not intro.distrib(1)")
    run(*dpkg, "--purge", name)
    after = tree()
    for what, names in (("leaves behind", set(after) - set(before)), ("takes away", set(before) - set(after)),
                        ("changes", {path for path in set(before) & set(after) if before[path] != after[path]})):
        check(not names, f"{deb}: purged, it {what} {', '.join(sorted(os.path.relpath(path, root) for path in names))}")
    diversions = run("dpkg-divert", f"--root={root}", "--list")
    check(not diversions, f"{deb}: purged, it leaves the diversion {diversions!a}")
    left = [file for file in os.listdir(os.path.join(admin, "info")) if file.startswith(f"{name}.")]
    check(not left, f"{deb}: purged, dpkg still holds {', '.join(left)}")
    shown = run(*man)
    check(shown == os.path.join(root, page),
          f"{deb}: purged, man intro shows {shown or 'nothing'}, not manpages' intro(1)")


def commit_addresses(packages, source_dir):
    """The addresses of the commit the release's build information names, or
    None where they cannot be known here."""
    [info] = [name for name in os.listdir(packages) if name.endswith(".buildinfo")]
    with open(os.path.join(packages, info), encoding="utf-8") as text:
        commit = re.search(r"^Commit: ([0-9a-f]{40})$", text.read(), re.M)
    git = ["git", "-C", source_dir]
    top = subprocess.run([*git, "rev-parse", "--show-toplevel"], capture_output=True, text=True, check=False)
    if commit and top.stdout.strip() == os.path.realpath(source_dir):
        found = subprocess.run([*git, "log", "-1", "--format=%ae%n%ce", commit.group(1), "--"], capture_output=True,
                               text=True, check=False)
        if found.returncode == 0:
            return set(found.stdout.lower().split())
    return set(os.environ.get("INTRO_COMMIT_ADDRESSES", "").lower().split()) or None


def held(path):
    """(where, bytes) of the file path, uncompressed, then of each file it
    holds, if it is an archive or a package."""
    name = os.path.basename(path)
    with open(path, "rb") as data:
        content = data.read()
    yield name, gzip.decompress(content) if name.endswith(".gz") else content
    members = []
    if name.endswith(".tar.gz"):
        members = [tarfile.open(path)]
    elif name.endswith(".deb"):
        members = [tarfile.open(fileobj=io.BytesIO(subprocess.run(["dpkg-deb", part, path], capture_output=True,
                                                                  check=True).stdout))
                   for part in ("--ctrl-tarfile", "--fsys-tarfile")]
    elif name.endswith(".zip"):
        with zipfile.ZipFile(path) as packed:
            for member in packed.namelist():
                yield f"{name}: {member}", packed.read(member)
    for tar in members:
        with tar:
            for member in tar.getmembers():
                if member.isfile():
                    content = tar.extractfile(member).read()
                    yield f"{name}: {member.name}", gzip.decompress(content) if member.name.endswith(".gz") else content


def addresses(manifest, packages, source_dir):
    with open(manifest, encoding="utf-8") as text:
        maintainer = re.search(r"<([^<>]*)>\s*$", json.load(text)["maintainer"])
    looked_for = commit_addresses(packages, source_dir)
    if looked_for is None:
        print("release_files.py addresses: the commit's addresses are not known here (no git, and no "
              "INTRO_COMMIT_ADDRESSES): not looked for")
        return 77
    looked_for -= {maintainer.group(1).lower()} if maintainer else set()
    for file in sorted(os.listdir(packages)):
        places = [(where, content.lower()) for where, content in held(os.path.join(packages, file))]
        for address in sorted(looked_for):
            # Where something the file holds carries it, the file itself says no more.
            found = [where for where, content in places[1:] if address.encode() in content]
            found = found or [where for where, content in places[:1] if address.encode() in content]
            problems.extend(f"{where} carries the commit's address {address}" for where in found)
    return 0


def fixtures_differ():
    """The first line of the fixtures' verdict (tests/CMakeLists.txt): empty
    where they hold what the program prints, and the test runs."""
    verdict = os.environ.get("INTRO_FIXTURES_VERDICT", "")
    if not os.path.exists(verdict):
        return ""
    with open(verdict, encoding="utf-8") as text:
        return text.readline().rstrip("\n")


def prints(fixture, readme, cwd, command):
    if fixtures_differ():
        print(fixtures_differ())
        return
    if readme:
        with open(readme, encoding="utf-8") as text:
            found = re.search(r"^(node .*wasm32-wasi.*)$", text.read(), re.M)
        check(found is not None, f"{readme}: gives no command that runs the WASI module under node")
        if not found:
            return
        command = shlex.split(found.group(1))
    result = subprocess.run(command, cwd=cwd, capture_output=True, check=False)
    if result.returncode == 1 and not result.stdout + result.stderr:
        # The program never ends so; Wine, starting under load, now and then
        # does, before the program has run (tests/harness.hpp).
        print("release_files.py: the run ended with status 1, having written nothing: once more")
        result = subprocess.run(command, cwd=cwd, capture_output=True, check=False)
    with open(fixture, "rb") as expected:
        check(result.stdout == expected.read() and result.returncode == 0 and not result.stderr,
              f"{' '.join(command)} printed {result.stdout!a} and {result.stderr!a}, status {result.returncode}, "
              f"not {os.path.basename(fixture)}")


def main():
    action, *args = sys.argv[1:]
    if action == "unpack":
        unpack(*args)
    elif action == "archive":
        archive_files(*args)
    elif action == "deb":
        deb_files(*args)
    elif action == "install":
        install(*args)
    elif action == "addresses":
        if addresses(*args) == 77:
            return 77
    else:
        fixture, rest = args[0], args[1:]
        options = {"--readme": None, "--cwd": None}
        while rest and rest[0] in options:
            options[rest[0]] = rest[1]
            rest = rest[2:]
        prints(fixture, options["--readme"], options["--cwd"], rest)
    for problem in problems:
        print(problem, file=sys.stderr)
    if not problems:
        print(f"release_files.py {action}: as it should be")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
