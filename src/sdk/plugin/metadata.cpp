/*
 * Produces the list and text forms of a plug-in's metadata. The NameAndAliases overloads put the
 * name in front of the aliases, DescribeMetadata builds a readable line by nesting small
 * formatters for namespaces, flags and commands, and EncodeMetadata lets the JSON writer walk the
 * fields declared in the header. The readable form does not use those declarations, so a new field
 * has to be added to it by hand.
 */
#include "sdk/plugin/metadata.h"

namespace sdk::plugin {
namespace {

std::vector<std::string> Prepend(const std::string& name, const json::List<std::string>& rest) {
  std::vector<std::string> out{name};
  out.insert(out.end(), rest.begin(), rest.end());
  return out;
}

// Formats each element with `item` and puts blanks only between them: "a" and "b" give "[a b]", an
// empty list gives "[]". Elements are not quoted, so one that contains a blank cannot be told from
// two.
template <class T, class F>
std::string ListText(const json::List<T>& list, F&& item) {
  std::string out = "[";
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i > 0) out += " ";
    out += item(list[i]);
  }
  return out + "]";
}

std::string Strings(const json::List<std::string>& list) {
  return ListText(list, [](const std::string& s) { return s; });
}

std::string Bool(bool b) { return b ? "true" : "false"; }

}  // namespace

std::vector<std::string> NameAndAliases(const PluginMetadata& m) {
  return Prepend(m.Name, m.Aliases);
}

std::vector<std::string> NameAndAliases(const Namespace& n) { return Prepend(n.Name, n.Aliases); }

std::vector<std::string> NameAndAliases(const Command& c) {
  // The single alias counts only while the list is empty: "list" with Alias "ls" gives list, ls,
  // but with Aliases "l" as well it gives list, l.
  if (c.Aliases.empty() && !c.Alias.empty()) return {c.Name, c.Alias};
  return Prepend(c.Name, c.Aliases);
}

std::string DescribeMetadata(const PluginMetadata& m) {
  auto ns = [](const Namespace& n) {
    return "{ParentName:" + n.ParentName + " Name:" + n.Name + " Aliases:" + Strings(n.Aliases) +
           " Description:" + n.Description + " Stage:" + n.Stage + "}";
  };
  auto flag = [](const Flag& f) {
    return "{Name:" + f.Name + " Description:" + f.Description + " HasValue:" + Bool(f.HasValue) +
           " Hidden:" + Bool(f.Hidden) + "}";
  };
  auto command = [&](const Command& c) {
    return "{Namespace:" + c.Namespace + " Name:" + c.Name + " Alias:" + c.Alias +
           " Aliases:" + Strings(c.Aliases) + " Description:" + c.Description +
           " Usage:" + c.Usage + " Flags:" + ListText(c.Flags, flag) + " Hidden:" + Bool(c.Hidden) +
           " Stage:" + c.Stage + "}";
  };
  return "{Name:" + m.Name + " Aliases:" + Strings(m.Aliases) + " Version:" + m.Version.Dotted() +
         " MinCliVersion:" + m.MinCliVersion.Dotted() +
         " Namespaces:" + ListText(m.Namespaces, ns) +
         " Commands:" + ListText(m.Commands, command) + " SDKVersion:" + m.SDKVersion.Dotted() +
         " DelegateBashCompletion:" + Bool(m.DelegateBashCompletion) + "}";
}

std::string EncodeMetadata(const PluginMetadata& m) {
  // Room for the whole text at once: growing by doubling would touch twice the memory, and
  // every start of the host asks for it.
  std::string out;
  out.reserve(64 * 1024);
  // The writer appends to `out`, so the reservation has to come before it.
  json::Writer writer(out);
  json::Write(writer, m);
  return out;
}

}  // namespace sdk::plugin
