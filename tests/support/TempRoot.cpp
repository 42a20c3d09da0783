/*
 * Gives each test a unique temporary folder, makes it the panel layer's root for the object's
 * lifetime and deletes it afterwards; Install fills it by running a shell script.
 */
#include "TempRoot.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>

#include "Paths.h"

namespace testing_support {

TempRoot::TempRoot() {
  std::string pattern = (std::filesystem::temp_directory_path() / "panel-root-XXXXXX").string();
  // mkdtemp rewrites the trailing XXXXXX in the buffer in place; if it fails it returns null and
  // the path stays empty.
  char* made = mkdtemp(pattern.data());
  m_path = made ? made : "";
  panel::SetPanelRoot(m_path);
}

TempRoot::~TempRoot() {
  panel::SetPanelRoot("");
  std::error_code ignored;
  if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
}

void TempRoot::Write(const std::string& relative, const std::string& contents) const {
  panel::WriteTextFile(m_path + "/" + relative, contents);
}

bool TempRoot::Install() const {
  const std::string prepare =
      std::string(QUELLORA_SOURCE_DIR) + "/tools/make-root.sh " + QUELLORA_BINARY_DIR + " " + m_path + " > /dev/null";
  // Only an exit status of 0 counts as success.
  return std::system(prepare.c_str()) == 0;
}

}  // namespace testing_support
