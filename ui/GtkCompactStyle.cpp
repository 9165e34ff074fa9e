#include "ui/CCompactStyle.h"

#include <algorithm>

#include <gtk/gtk.h>

namespace {

// One pixel of padding keeps the text off the frame; the box's height comes
// from its layout, not from the theme's minimum.
const char* const COMPACT_ENTRY_CSS = "entry { min-height: 0; min-width: 0; padding: 0 1px; }";

// The theme's borders around a bar's trough, top and bottom.
constexpr int TROUGH_BORDERS = 2;

GtkCssProvider* ProviderOf(const wxString& css) {
  GtkCssProvider* provider = gtk_css_provider_new();
  gtk_css_provider_load_from_data(provider, css.utf8_str(), -1, nullptr);
  return provider;
}

// The provider reaches the widget and the parts it draws (a bar's trough).
void AddProvider(wxWindow* control, GtkCssProvider* provider) {
  if (control == nullptr || control->GetHandle() == nullptr) return;
  gtk_style_context_add_provider(gtk_widget_get_style_context(control->GetHandle()),
                                 GTK_STYLE_PROVIDER(provider), GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

}  // namespace

void CCompactStyle::Apply(wxWindow* control) {
  static GtkCssProvider* const compact = ProviderOf(COMPACT_ENTRY_CSS);
  AddProvider(control, compact);
}

void CCompactStyle::FillWithBar(wxWindow* bar) {
  const int height = std::max(bar->GetSize().y - TROUGH_BORDERS, 1);
  GtkCssProvider* provider = ProviderOf(wxString::Format(
      "progressbar trough, progressbar progress { min-height: %dpx; }", height));
  AddProvider(bar, provider);
  g_object_unref(provider);
}

void CCompactStyle::FitDropDown(wxChoice*) {}
