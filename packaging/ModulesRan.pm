# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# Loaded into every Perl program that deb.py runs (debhelper's steps, and
# dpkg-gencontrol that they run), through PERL5OPT: at its end the program
# adds its own file, its interpreter's and those of every module it loaded
# to the file INTRO_MODULES_RAN names, so that the release's build
# information names the packages of the code that made the Debian packages.
package ModulesRan;
use strict;
use warnings;

END {
  if (defined $ENV{INTRO_MODULES_RAN} && open my $out, '>>', $ENV{INTRO_MODULES_RAN}) {
    print {$out} "$_\n" for grep { defined && m{^/} } ($0, $^X, values %INC);
    close $out;
  }
}

1;
