// SPDX-License-Identifier: MIT
#include "resource_module.h"

// Maps an executable as data and copies resources and their names out of it. A failed load leaves
// module_ null, and callers must check loaded() first, because the resource functions take a null
// module to mean the running program.
ResourceModule::ResourceModule(const std::string& path)
    : module_(LoadLibraryExA(
          path.c_str(), nullptr,
          LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {}

ResourceModule::~ResourceModule() {
  if (module_) FreeLibrary(module_);
}

std::optional<Bytes> ResourceModule::Find(LPCSTR type, LPCSTR name) const {
  HRSRC found = FindResourceA(module_, name, type);
  if (!found) return std::nullopt;
  HGLOBAL data = LoadResource(module_, found);
  const auto* bytes = static_cast<const std::uint8_t*>(LockResource(data));
  if (!bytes) return std::nullopt;
  // Copied, because the locked pointer leads into the mapping that the destructor releases.
  return Bytes(bytes, bytes + SizeofResource(module_, found));
}

namespace {

BOOL CALLBACK AddName(HMODULE, LPCSTR, LPSTR name, LONG_PTR names) {
  // A numbered resource carries its number in place of the pointer, so it must not be read as
  // text.
  reinterpret_cast<std::vector<std::string>*>(names)->push_back(
      IS_INTRESOURCE(name)
          ? "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name))
          : name);
  return TRUE;
}

}  // namespace

std::vector<std::string> ResourceModule::Names(LPCSTR type) const {
  std::vector<std::string> names;
  EnumResourceNamesA(module_, type, AddName,
                     reinterpret_cast<LONG_PTR>(&names));
  return names;
}
