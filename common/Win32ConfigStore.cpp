#include <windows.h>

#include <vector>

#include "common/Paths.h"
#include "common/Win32Text.h"

// The settings on Windows: the program's key under HKEY_CURRENT_USER, one
// subkey per group and one string value per entry, where Windows programs
// keep theirs (and where the recent-file list has always been, as "Recent
// File List" with File1, File2, ...).
namespace velkor {

namespace {

std::wstring GroupKey(const std::string& group) {
  return WideFromUtf8(std::string(CONFIG_REGISTRY_KEY) + "\\" + group);
}

// An open registry key, closed when it goes.
class RegistryKey {
 public:
  RegistryKey() = default;
  ~RegistryKey() {
    if (m_key) RegCloseKey(m_key);
  }
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;
  HKEY* Out() { return &m_key; }
  HKEY Get() const { return m_key; }

 private:
  HKEY m_key = nullptr;
};

bool Fail(LSTATUS status, std::string* reason) {
  if (reason) *reason = SystemErrorText(static_cast<unsigned long>(status));
  return false;
}

}  // namespace

std::optional<std::string> ReadConfigValue(const std::string& group, const std::string& key) {
  const std::wstring subkey = GroupKey(group);
  const std::wstring name = WideFromUtf8(key);
  DWORD bytes = 0;
  if (RegGetValueW(HKEY_CURRENT_USER, subkey.c_str(), name.c_str(), RRF_RT_REG_SZ, nullptr, nullptr, &bytes) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  std::vector<wchar_t> text(bytes / sizeof(wchar_t) + 1, L'\0');
  bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
  if (RegGetValueW(HKEY_CURRENT_USER, subkey.c_str(), name.c_str(), RRF_RT_REG_SZ, nullptr, text.data(), &bytes) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  return Utf8FromWide(text.data());
}

// The group's subkey is emptied and filled again, so an entry left out of
// `entries` is gone, as in the INI file.
bool WriteConfigGroup(const std::string& group, const IniEntries& entries, std::string* reason) {
  const std::wstring subkey = GroupKey(group);
  RegistryKey key;
  LSTATUS status = RegCreateKeyExW(HKEY_CURRENT_USER, subkey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                   KEY_READ | KEY_WRITE, nullptr, key.Out(), nullptr);
  if (status != ERROR_SUCCESS) return Fail(status, reason);
  status = RegDeleteTreeW(key.Get(), nullptr);
  if (status != ERROR_SUCCESS) return Fail(status, reason);
  for (const auto& [name, value] : entries) {
    const std::wstring wideName = WideFromUtf8(name);
    const std::wstring wideValue = WideFromUtf8(value);
    status = RegSetValueExW(key.Get(), wideName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(wideValue.c_str()),
                            static_cast<DWORD>((wideValue.size() + 1) * sizeof(wchar_t)));
    if (status != ERROR_SUCCESS) return Fail(status, reason);
  }
  return true;
}

std::string ConfigLocation() { return std::string("HKEY_CURRENT_USER\\") + CONFIG_REGISTRY_KEY; }

// A key that cannot be read reads as settings not made: the registry has no
// file of ours to be broken.
std::optional<std::string> ConfigProblem() { return std::nullopt; }

}  // namespace velkor
