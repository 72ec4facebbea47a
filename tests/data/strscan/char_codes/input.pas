begin
  S := _('CR LF'#$0D#$0A'in hex');
  S := _('Euro '#$20AC' and '#8364);
  S := _('lone LF'#10'here');
  S := _('lone CR'#13);
  S := _('quotes '#39#39' stay two');
  S := _(#$41#$42);
end.
