unit B;
interface
resourcestring
  SB = 'Banana';
implementation
end.
