#include "cli.h"

#include <gtest/gtest.h>

namespace {

using args = std::vector<std::string>;

struct okCase {
  const char* what;
  args in;
  Options want;
};

Options with(auto&& set) {
  Options o;
  set(o);
  return o;
}

TEST(CommandLine, AcceptedForms) {
  const okCase cases[] = {
      {"no arguments: defaults", {}, Options{}},
      {"value as next argument", {"-port", "9000"}, with([](Options& o) { o.port = 9000; })},
      {"value after =, two dashes", {"--port=9000"}, with([](Options& o) { o.port = 9000; })},
      {"data path with blanks and =", {"-data", "a b=c.json"}, with([](Options& o) { o.data = "a b=c.json"; })},
      {"data after =, value may be empty", {"-data="}, Options{}},
      {"data value that looks like an option", {"-data", "-quit"}, with([](Options& o) { o.data = "-quit"; })},
      {"switch alone", {"-quit"}, with([](Options& o) { o.quit = true; })},
      {"switch with two dashes", {"--quit"}, with([](Options& o) { o.quit = true; })},
      {"switch =true", {"-quit=true"}, with([](Options& o) { o.quit = true; })},
      {"switch =false after =true", {"-quit=true", "--quit=false"}, Options{}},
      {"switch takes no next argument; the next ends the parse", {"-quit", "false", "-port", "1"},
       with([](Options& o) { o.quit = true; })},
      {"no-effect switches", {"-nobrowser", "--keep"},
       with([](Options& o) { o.nobrowser = o.keep = true; })},
      {"-- ends the parse", {"-port", "1", "--", "-bogus"}, with([](Options& o) { o.port = 1; })},
      {"first non-option ends the parse", {"datei.json", "-bogus"}, Options{}},
      {"a lone dash is not an option", {"-", "-quit"}, Options{}},
      {"headless with save folder", {"-headless", "-savedir=/tmp/x"},
       with([](Options& o) { o.headless = true; o.savedir = "/tmp/x"; })},
      {"automation, two dashes as a driver passes it", {"--automation", "-data", "/tmp/d.json"},
       with([](Options& o) { o.automation = true; o.data = "/tmp/d.json"; })},
      {"later value wins", {"-port=1", "-port=2"}, with([](Options& o) { o.port = 2; })},
      {"highest port whose +1 is still a port", {"-port=65534"}, with([](Options& o) { o.port = 65534; })},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto out = parseCommandLine(c.in);
    ASSERT_TRUE(out.run) << out.message;
    EXPECT_EQ(out.status, exitOk);
    EXPECT_EQ(out.opts.port, c.want.port);
    EXPECT_EQ(out.opts.data, c.want.data);
    EXPECT_EQ(out.opts.quit, c.want.quit);
    EXPECT_EQ(out.opts.nobrowser, c.want.nobrowser);
    EXPECT_EQ(out.opts.keep, c.want.keep);
    EXPECT_EQ(out.opts.headless, c.want.headless);
    EXPECT_EQ(out.opts.savedir, c.want.savedir);
    EXPECT_EQ(out.opts.automation, c.want.automation);
  }
}

TEST(CommandLine, RefusedWithStatus2AndUsage) {
  struct refused {
    args in;
    const char* errorLine;
  } const cases[] = {
      {{"-bogus"}, "unbekannte Option: -bogus"},
      {{"--bogus=1"}, "unbekannte Option: -bogus"},
      {{"-port"}, "Option -port braucht einen Wert"},
      {{"-data"}, "Option -data braucht einen Wert"},
      {{"-port=abc"}, "ungültiger Wert \"abc\" für -port"},
      {{"-port", "80x"}, "ungültiger Wert \"80x\" für -port"},
      {{"-port="}, "ungültiger Wert \"\" für -port"},
      {{"-port=-1"}, "ungültiger Wert \"-1\" für -port"},
      {{"-port=65535"}, "ungültiger Wert \"65535\" für -port"},  // the share port would be 65536
      {{"-quit=ja"}, "ungültiger Wert \"ja\" für -quit"},
      {{"--automation=ja"}, "ungültiger Wert \"ja\" für -automation"},
      {{"---quit"}, "ungültige Option: ---quit"},
      {{"-=x"}, "ungültige Option: -=x"},
      {{"-quit", "-port=x", "-bogus"}, "ungültiger Wert \"x\" für -port"},  // first fault reported
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.errorLine);
    auto out = parseCommandLine(c.in);
    EXPECT_FALSE(out.run);
    EXPECT_EQ(out.status, exitUsage);
    EXPECT_EQ(out.message.rfind(c.errorLine, 0), 0u) << out.message;
    EXPECT_NE(out.message.find(usage()), std::string::npos);
  }
}

TEST(CommandLine, HelpEndsWithStatus0) {
  for (const auto& a : {"-h", "--h", "-help", "--help"}) {
    SCOPED_TRACE(a);
    auto out = parseCommandLine({"-port=1", a, "-bogus"});
    EXPECT_FALSE(out.run);
    EXPECT_EQ(out.status, exitOk);
    EXPECT_EQ(out.message, usage());
  }
}

TEST(CommandLine, UsageListsEveryOptionWithItsHelpText) {
  const std::string u = usage();
  for (const char* line : {"-port Zahl\n        Basis-Port; die WLAN-Freigabe fürs Handy nutzt Port+1",
                           "-data Pfad\n        Pfad zur Datendatei (Standard: fadenschachtel.json neben der .exe)",
                           "-quit\n        Laufende Fadenschachtel sauber beenden (z. B. vor dem Überschreiben der .exe)",
                           "-nobrowser\n        ohne Wirkung (Browsermodus)", "-keep\n        ohne Wirkung (Browsermodus)",
                           "-headless\n", "-savedir Ordner\n",
                           "-automation\n        Fenster für automatische Tests durch WebKitWebDriver freigeben"}) {
    EXPECT_NE(u.find(line), std::string::npos) << line;
  }
}

}  // namespace
