begin
  S := _('open string
  S := _('closed');
  S := _('at the end