// zynctl report in process: the page of the demo's log checked from its
// HTML (calls in order, anchors, one picture per program), text from the log
// kept as text, Graphviz missing, and randomly damaged logs.
#include <gtest/gtest.h>

#include <iostream>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/support/files/file_contents.h"
#include "tests/tools/zynctl/text_count.h"
#include "tools/zynctl/html_page.h"
#include "tools/zynctl/html_text.h"
#include "tools/zynctl/log_report.h"

namespace zynctl {
namespace {

using zynctl_test::count;

const LogFileFacts kFacts{"Vantrel.log", 0, "2026-12-18 14:07:09 UTC"};

std::string demoLog() {
    return test_support::fileContents(ZYNCTL_LOGS_DIR "/demo-Vantrel.log");
}

// A stand-in for Graphviz that draws every program as the same small SVG,
// with ids as dot gives them, so that many pages cost no program runs.
SvgDrawing smallPicture(const std::string&) {
    return {"<?xml version=\"1.0\"?>\n<!-- dot -->\n<svg id=\"graph0\"><g id=\"node1\"></g></svg>\n", {}, false};
}
SvgDrawing noGraphviz(const std::string&) {
    return {{}, "Graphviz is not installed", true};
}

std::string page(const std::string& log, const SvgDrawer& draw = smallPicture) {
    const ReportBuild build = buildLogReport(log, kFacts, draw);
    EXPECT_EQ(build.error, "");
    return build.error.empty() ? renderReportPage(build.report) : std::string();
}

std::vector<std::string> all(const std::string& text, const std::string& pattern) {
    std::vector<std::string> found;
    const std::regex expression(pattern);
    for (auto match = std::sregex_iterator(text.begin(), text.end(), expression); match != std::sregex_iterator();
         ++match) {
        found.push_back(match->size() > 1 ? (*match)[1].str() : match->str());
    }
    return found;
}

// The demo connects, reads the identity, sets up the clocking, then arms a
// Normal, an Advanced and a LIN trigger; the library logs only the calls
// that reach the module.
TEST(ReportPage, DemoLogShowsEveryCallInOrderAndOnePicturePerProgram) {
    const std::string html = page(demoLog(), drawSvg);
    ASSERT_FALSE(html.empty());
    const std::vector<std::string> rows = all(html, "<tr class=\"call[^\"]*\" id=\"call-([0-9]+)\"");
    const std::vector<std::string> methods = all(html,
                                                 "<tr class=\"call[^\"]*\" id=\"call-[0-9]+\">"
                                                 "<td>[^<]*<a[^>]*>[0-9]+</a></td><td>[0-9]+</td><td>([^<]*)</td>");
    ASSERT_EQ(rows.size(), methods.size());
    for (std::size_t k = 0; k < rows.size(); ++k) {
        EXPECT_EQ(rows[k], std::to_string(k + 1));
    }
    const std::vector<std::string> programMethods{"nNormalTriggerCondition", "nAdvancedTriggerCondition",
                                                  "nLINTriggerCondition"};
    std::vector<std::string> armed;
    for (const std::string& method : methods) {
        if (method.rfind("nNormal", 0) == 0 || method.rfind("nAdvanced", 0) == 0 || method.rfind("nLIN", 0) == 0) {
            armed.push_back(method);
        }
    }
    EXPECT_EQ(armed, programMethods);
    EXPECT_EQ(count(html, "<tr class=\"call failed\""), 0u);

    // Each program: a link from its row to its section, a link back, its
    // explanation and its own picture.
    const std::vector<std::string> sections = all(html, "<section class=\"program\" id=\"program-([0-9]+)\">");
    ASSERT_EQ(sections.size(), 3u);
    for (const std::string& call : sections) {
        // From its row and from the header's list of programs.
        EXPECT_EQ(count(html, "href=\"#program-" + call + "\""), 2u) << call;
        const std::string link = "<a href=\"#call-" + call + "\">Call ";
        EXPECT_EQ(count(html, link + call), 1u) << call;
    }
    EXPECT_EQ(count(html, "<pre class=\"explanation\">"), 3u);
    EXPECT_EQ(count(html, "<svg"), 3u);
    EXPECT_EQ(count(html, "<figure class=\"picture\">"), 3u);
    EXPECT_EQ(count(html, "<?xml"), 0u);
    // Several pictures on one page keep their ids apart.
    const std::vector<std::string> ids = all(html, "<g id=\"([^\"]+)\"");
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size());
    // Self-contained: nothing fetched, nothing run.
    for (const char* outside : {"<script", "<link", "src=", "href=\"http", "url(", "@import"}) {
        EXPECT_EQ(count(html, outside), 0u) << outside;
    }
}

TEST(ReportPage, LogTextWithMarkupAndControlCharactersShowsAsText) {
    const std::string log =
        "Entering \r\n"
        "zynConnect(),RetVal = 2\r\n"
        "18-12-2026, 14:07:09 :: ERROR  >>nNormalTriggerCondition::<script>alert(1)</script>\x1b[31m\x07\xff\r\n"
        "19-12-2026, 01:02:03 :: ERROR  >>startFSM::UnknownError & \"more\" <b>bold</b>\r\n";
    const ReportBuild build = buildLogReport(log, {"<i>odd</i>.log", 1, "now"}, smallPicture);
    ASSERT_EQ(build.error, "");
    const std::string html = renderReportPage(build.report);
    EXPECT_EQ(count(html, "<script"), 0u);
    EXPECT_EQ(count(html, "<b>"), 0u);
    EXPECT_EQ(count(html, "<i>"), 0u);
    EXPECT_NE(html.find("&lt;script&gt;alert(1)&lt;/script&gt;\u241b[31m\u2407\ufffd"), std::string::npos);
    EXPECT_NE(html.find("&amp; &quot;more&quot; &lt;b&gt;bold&lt;/b&gt;"), std::string::npos);
    EXPECT_NE(html.find("&lt;i&gt;odd&lt;/i&gt;.log"), std::string::npos);
    // The stamps of the error lines, the failures marked in colour and word:
    // the trigger method's, and the restart's error line, a call of its own.
    EXPECT_NE(html.find("18-12-2026, 14:07:09 to 19-12-2026, 01:02:03"), std::string::npos);
    EXPECT_EQ(count(html, "<tr class=\"call failed\""), 2u);
    EXPECT_NE(html.find("<strong class=\"failed\">FAILED</strong>"), std::string::npos);
}

TEST(ReportPage, HtmlTextEscapesMarkupAndShowsWhatWouldHide) {
    struct Case {
        std::string text;
        std::string shown;
    };
    for (const Case& c :
         {Case{"a<b>&\"c\"'", "a&lt;b&gt;&amp;&quot;c&quot;&#39;"}, Case{"tab\tand\nline", "tab\tand\nline"},
          Case{std::string("nul\0end", 7), "nul\u2400end"}, Case{"\x1b\x7f", "\u241b\u2421"},
          Case{"\xc2\x85", "\ufffd"},                                      // a C1 control
          Case{"\xc0\xaf\xed\xa0\x80", "\ufffd\ufffd\ufffd\ufffd\ufffd"},  // overlong, surrogate
          Case{"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
          Case{"cut \xe2\x82", "cut \ufffd\ufffd"},
          // Bidirectional controls and zero-width characters would reorder or hide text.
          Case{"a\u202Eb\u2066c\u2069\u200Bd\uFEFF",
               "a&lt;U+202E&gt;b&lt;U+2066&gt;c&lt;U+2069&gt;"
               "&lt;U+200B&gt;d&lt;U+FEFF&gt;"},
          Case{"tag\U000E0041 soft\u00ADhyphen", "tag&lt;U+E0041&gt; soft&lt;U+00AD&gt;hyphen"}}) {
        EXPECT_EQ(htmlText(c.text), c.shown) << c.text;
    }
}

TEST(ReportPage, WithoutGraphvizThePageSaysSoAndKeepsTheText) {
    const std::string html = page(demoLog(), noGraphviz);
    EXPECT_EQ(count(html, "<svg"), 0u);
    EXPECT_EQ(count(html, "<p class=\"no-picture\">No picture: Graphviz is not installed"), 3u);
    EXPECT_EQ(count(html, "<pre class=\"explanation\">"), 3u);
}

TEST(ReportPage, ARepeatedProgramIsDrawnOnceAndReferredTo) {
    std::size_t drawn = 0;
    const SvgDrawer counting = [&drawn](const std::string& dot) {
        ++drawn;
        return smallPicture(dot);
    };
    const std::string log = demoLog();
    const std::string html = page(log + log, counting);
    EXPECT_EQ(drawn, 3u);
    EXPECT_EQ(count(html, "<svg"), 3u);
    EXPECT_EQ(count(html, "<pre class=\"explanation\">"), 6u);
    EXPECT_EQ(count(html, "<p class=\"same-picture\">"), 3u);
}

TEST(ReportPage, AForeignOrEmptyFileGivesAnErrorAndNoPage) {
    struct Case {
        std::string text;
        std::string error;
    };
    for (const Case& c :
         {Case{"", "is not a Vantrel log"}, Case{"<html>\n<body>hello</body>\n</html>\n", "is not a Vantrel log"},
          Case{"Entering \r\nnoise\r\nnoise\r\nnoise\r\n", "badly damaged one: 3 of its 4 lines"}}) {
        const ReportBuild build = buildLogReport(c.text, kFacts, smallPicture);
        EXPECT_NE(build.error.find(c.error), std::string::npos) << build.error;
        EXPECT_TRUE(build.report.calls.empty());
    }
}

// Damage of the kinds a file meets: bytes changed, lines lost or doubled,
// foreign bytes put in, the end cut off. Each log gives a whole page or an
// error, never a crash (the sanitizer build runs this too).
TEST(ReportPage, RandomlyDamagedLogsGiveAPageOrAnError) {
    const std::string original = demoLog();
    ASSERT_FALSE(original.empty());
    std::mt19937 random(20261219);
    std::size_t pages = 0;
    std::size_t errors = 0;
    for (int run = 0; run < 300; ++run) {
        std::string log = original;
        const int damages = 1 + static_cast<int>(random() % 8);
        for (int d = 0; d < damages; ++d) {
            const std::size_t at = random() % (log.size() + 1);
            switch (random() % 5) {
                case 0:
                    if (at < log.size()) {
                        log[at] = static_cast<char>(random() % 256);
                    }
                    break;
                case 1:
                    log.erase(at, random() % 400);
                    break;
                case 2:
                    log.insert(at, log.substr(random() % log.size(), random() % 400));
                    break;
                case 3: {
                    std::string noise(random() % 64, '\0');
                    for (char& c : noise) {
                        c = static_cast<char>(random() % 256);
                    }
                    log.insert(at, noise);
                    break;
                }
                default:
                    log.resize(at);
                    break;
            }
        }
        const ReportBuild build = buildLogReport(log, kFacts, smallPicture);
        if (!build.error.empty()) {
            ++errors;
            EXPECT_NE(build.error.find("Vantrel.log"), std::string::npos) << build.error;
            continue;
        }
        ++pages;
        const std::string html = renderReportPage(build.report);
        EXPECT_EQ(html.substr(html.size() - 8), "</html>\n");
        EXPECT_EQ(count(html, "<tr class=\"call"), build.report.calls.size());
        EXPECT_EQ(count(html, "<script"), 0u);
    }
    EXPECT_GT(pages, 0u);
    std::cout << "damaged logs: " << pages << " pages, " << errors << " errors\n";
}

}  // namespace
}  // namespace zynctl
