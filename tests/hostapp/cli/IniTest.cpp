/*
 * Tests the host's INI parser and writer: case-insensitive look-up that keeps the first spelling
 * and order, a report of only the first bad line, and linear-time parsing of 200,000 sections.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hostapp/formats/Ini.h"
#include "tests/support/TestSupport.h"

TEST(Ini, KeepsOrderAndIgnoresCaseOnLookup) {
  qh::TIniFile ini;
  ini.Write("Folders", "b", "2");
  ini.Write("Folders", "a", "1");
  ini.Write("folders", "B", "3");
  EXPECT_EQ(ini.Text(), "[Folders]\nb=3\na=1\n");
  qh::TIniFile back;
  back.Parse(ini.Text());
  std::string value;
  EXPECT_TRUE(back.Read("FOLDERS", "A", value));
  EXPECT_EQ(value, "1");
}

TEST(Ini, ReportsTheFirstBadLine) {
  qh::TIniFile ini;
  std::string problem;
  ini.Parse("[S]\nk=v\nnonsense\nworse\n", &problem);
  EXPECT_EQ(problem, "line 3: expected [Section] or Key=Value");
  std::string value;
  EXPECT_TRUE(ini.Read("S", "k", value));
}

TEST(Ini, ManySectionsReadInLinearTime) {
  // 200,000 sections took minutes while each new section searched the others.
  std::string text;
  for (int i = 0; i < 200000; ++i) text += "[S" + std::to_string(i) + "]\nk=" + std::to_string(i) + "\n";
  qh::TIniFile ini;
  ini.Parse(text);
  std::string value;
  EXPECT_TRUE(ini.Read("s199999", "K", value));
  EXPECT_EQ(value, "199999");
  EXPECT_EQ(ini.Sections().size(), 200000u);
}
