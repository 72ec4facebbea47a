begin
  S := _('Größe €');
  S := _('日本語');
end.
